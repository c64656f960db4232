/*
 * Builds the settings file from the window's controls: a block of random filler lines, one
 * scrambled key line per entry of settingsKeys in table order, then another filler block. It then
 * closes the stream, and turns a failure to create or to close it into a RuntimeException that
 * carries the stream's reason.
 */
#include "settings/SettingsWriter.h"

#include "framework/CheckBox.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/PopupMenu.h"
#include "framework/System.h"
#include "framework/TextOutputStream.h"
#include "services/SettingsScrambler.h"
#include "settings/SettingsKeys.h"
#include "settings/WinPreferences.h"

namespace settings {
namespace {

// A filler character (codes 33 to 255) is one byte, none of them a line ending.
void writeFillerLines(framework::TextOutputStream& stream) {
    for (int line = 0; line < fillerLineCount; ++line) {
        stream.writeLine(common::getRandomJunk().toLatin1());
        framework::yieldToBackgroundTasks();
    }
}

// For example, a ticked PlaySounds gives "PlaySounds=True". A pop-up gives its key, "=" and its
// shown text in UTF-8, which the reader decodes back.
QByteArray plainKeyLine(const SettingsKey& key, const WinPreferences& window) {
    QByteArray line = key.name.toByteArray() + '=';
    if (key.box)
        return line + ((window.*key.box)->value() ? "True" : "False");
    return line + (window.*key.popup)->text().toUtf8();
}

} // namespace

void writeSettingsFile(const WinPreferences& window, const framework::FolderItem& file) {
    QString failure;
    framework::Handle<framework::TextOutputStream> stream =
        framework::TextOutputStream::create(file, &failure);
    if (stream.isNil())
        throw framework::RuntimeException(
            QStringLiteral("could not create the settings file \"%1\": %2")
                .arg(file.path(), failure));
    writeFillerLines(*stream);
    for (const SettingsKey& key : settingsKeys())
        stream->writeLine(commonWE::getEncryptSimple(plainKeyLine(key, window)));
    writeFillerLines(*stream);
    // The writes above return nothing to check, so closing is the one point where a failure is
    // seen.
    if (!stream->close())
        throw framework::RuntimeException(
            QStringLiteral("could not write the settings file \"%1\": %2")
                .arg(file.path(), stream->failure()));
}

} // namespace settings
