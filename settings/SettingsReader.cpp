#include "settings/SettingsReader.h"

#include "framework/CheckBox.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/System.h"
#include "framework/TextInputStream.h"
#include "services/ControlUtilities.h"
#include "services/SettingsScrambler.h"
#include "settings/PreferencesHost.h"
#include "settings/SettingsKeys.h"
#include "settings/WinPreferences.h"

#include <QStringDecoder>

#include <optional>

namespace settings {
namespace {

// Far above any line the writer makes (a filler line is at most 510 bytes); a longer line is no
// settings line and is skipped without being held in memory.
constexpr qsizetype longestLineBytes = 4096;

char asciiLower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

// Keys are compared on bytes: only the case of ASCII letters is ignored, and no line is decoded
// as text to be compared.
bool startsWithIgnoringAsciiCase(QByteArrayView line, QByteArrayView start) {
    if (line.size() < start.size())
        return false;
    for (qsizetype index = 0; index < start.size(); ++index) {
        if (asciiLower(line[index]) != asciiLower(start[index]))
            return false;
    }
    return true;
}

bool equalsIgnoringAsciiCase(QByteArrayView line, QByteArrayView text) {
    return line.size() == text.size() && startsWithIgnoringAsciiCase(line, text);
}

std::optional<bool> boxValue(QByteArrayView line, const SettingsKey& key) {
    if (!startsWithIgnoringAsciiCase(line, key.name))
        return std::nullopt;
    const QByteArrayView rest = line.sliced(key.name.size());
    if (equalsIgnoringAsciiCase(rest, "=True"))
        return true;
    if (equalsIgnoringAsciiCase(rest, "=False"))
        return false;
    return std::nullopt;
}

// The text after a pop-up key's "=", when the line holds that key and the text is UTF-8.
std::optional<QString> popupValue(QByteArrayView line, const SettingsKey& key) {
    if (!startsWithIgnoringAsciiCase(line, key.name) || line.size() == key.name.size() ||
        line[key.name.size()] != '=')
        return std::nullopt;
    // Stateless: a character cut off at the end of the line is an error, not one held back for
    // more bytes that never come.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                     QStringDecoder::Flag::Stateless);
    QString value = decoder.decode(line.sliced(key.name.size() + 1));
    if (decoder.hasError())
        return std::nullopt;
    return value;
}

void applyBox(WinPreferences& window, const SettingsKey& key, bool value) {
    // Setting the box runs its change handler, which enables dependants or shows the legend.
    (window.*key.box)->setValue(value);
    if (key.boxMirror)
        window.*key.boxMirror = value;
    if (key.afterRead == AfterRead::ApplyBackground)
        PreferencesHost::current().doBlackBackground(value);
}

void applyPopup(WinPreferences& window, const SettingsKey& key, const QString& value) {
    common::setGroupValue(value, window.*key.popup, false);
    // The file's own text, also when it names no row.
    window.*key.popupMirror = value;
}

void applyLine(WinPreferences& window, QByteArrayView line) {
    for (const SettingsKey& key : settingsKeys()) {
        if (key.box) {
            if (const std::optional<bool> value = boxValue(line, key)) {
                applyBox(window, key, *value);
                return;
            }
        } else if (const std::optional<QString> value = popupValue(line, key)) {
            applyPopup(window, key, *value);
            return;
        }
    }
}

} // namespace

void readSettingsFile(WinPreferences& window, const framework::FolderItem& file) {
    // Anything but a regular file there (a named pipe, say, which would wait for a writer) is
    // no settings file; the next save puts one in its place.
    if (!file.isFile())
        return;
    framework::Handle<framework::TextInputStream> stream = framework::TextInputStream::open(file);
    if (stream.isNil())
        throw framework::RuntimeException(
            QStringLiteral("could not open the settings file \"%1\"").arg(file.path()));
    // Past the end of a short file these read nothing, so such a file applies no setting.
    for (int line = 0; line < fillerLineCount; ++line) {
        (void)stream->readBoundedLine(longestLineBytes);
        framework::yieldToBackgroundTasks();
    }
    while (!stream->atEnd()) {
        if (const std::optional<QByteArray> line = stream->readBoundedLine(longestLineBytes))
            applyLine(window, commonWE::getDecryptSimple(*line));
        framework::yieldToBackgroundTasks();
    }
}

} // namespace settings
