// The settings reader takes any bytes as the settings file. It never fails on them and never
// hangs; it applies the well-formed key lines after the filler, a later line for a key winning,
// and leaves every other control and mirror as it was; and what the writer makes of the window
// reads back into the same window.
//
// The first byte's switches: 0 puts a thousand filler lines of the target's own in front of the
// rest of the input, so that a short input reaches the key lines; 1 scrambles every line of the
// rest as the writer does, so that plain key lines (from the dictionary) become key lines of the
// file; 2 starts the window from every box the other way round and every pop-up at its last row,
// with pop-up mirrors that name no row.
#include "FuzzSupport.h"

#include "framework/Application.h"
#include "framework/CheckBox.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/PopupMenu.h"
#include "services/SettingsScrambler.h"
#include "settings/PreferencesHost.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsReader.h"
#include "settings/SettingsWriter.h"
#include "settings/WinPreferences.h"

#include <QDir>
#include <QFile>

#include <map>
#include <optional>
#include <set>
#include <vector>

using fuzzing::check;
using settings::SettingsKey;

namespace {

using W = WinPreferences;
// Every box's check and every pop-up's text by the key's name, and every mirror by "UI" and the
// key's name.
using State = std::map<QString, QString>;

constexpr int fillerLines = 1000;
// The reader passes over longer lines unread: no line the writer makes comes near it.
constexpr qsizetype longestLineBytes = 4096;
// A pop-up mirror's text in the turned-round start, which names no row.
const QString noRow = QStringLiteral("(no row)");

// The boxes that enable other controls, and those controls.
std::vector<std::pair<const framework::CheckBox*, std::vector<const QWidget*>>>
parentsOf(const W& w) {
    return {
        {w.DisplayLetters, {w.ActualLetters}},
        {w.DisplayEquations,
         {w.DisplayEquationsPlus, w.DisplayEquationsMinus, w.DisplayEquationsTimes,
          w.DisplayEquationsDivide, w.DisplayEquationsAnswers}},
        {w.DisplayBibleVerses, {w.OldTestament, w.NewTestament}},
        {w.DisplayCityNames, {w.DisplayCityNamesCountry}},
        {w.DisplayStateNames, {w.DisplayStateNamesCountry}},
        {w.ForeignLanguageWords, {w.ForeignLanguageWordsDictionary}},
    };
}

// Stands in for the application object: it only records the backgrounds the reader applies.
class RecordingHost final : public framework::Application, public settings::PreferencesHost {
public:
    std::vector<bool> backgrounds;

    void doBlackBackground(bool black) override { backgrounds.push_back(black); }
    void doWipeClean() override {}
    void writePreferences() override {}
    void setCommandKeysVisible(bool) override {}
};

QString keyName(const SettingsKey& key) {
    return QString::fromLatin1(key.name);
}

QString boolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

State snapshot(const W& window) {
    State state;
    for (const SettingsKey& key : settings::settingsKeys()) {
        if (key.box) {
            const bool checked = (window.*key.box)->value();
            state[keyName(key)] = boolText(checked);
            if (key.boxMirror)
                state[QStringLiteral("UI") + keyName(key)] = boolText(window.*key.boxMirror);
        } else {
            state[keyName(key)] = (window.*key.popup)->text();
            state[QStringLiteral("UI") + keyName(key)] = window.*key.popupMirror;
        }
    }
    return state;
}

// Every box's check and every pop-up's row, in one short text.
QByteArray controlValues(const W& window) {
    QByteArray values;
    for (const SettingsKey& key : settings::settingsKeys())
        values += key.box ? char((window.*key.box)->value() ? 1 : 0)
                          : char((window.*key.popup)->listIndex());
    return values;
}

// One window for every input: creating it costs far more than reading a file.
struct Environment {
    QString home = fuzzing::startQtApplication();
    RecordingHost host;
    W& window = W::instance();
    // Each key's value as the layout leaves it: a box's check, a pop-up's row.
    std::vector<int> layout;
    framework::FolderItem file{QDir(home).filePath(QStringLiteral("VLS.pref"))};
    framework::FolderItem writtenFile{QDir(home).filePath(QStringLiteral("written.pref"))};
    // The controls' values whose round trip held already: it depends on nothing else.
    std::set<QByteArray> roundTripped;

    Environment() {
        window.hide();
        for (const SettingsKey& key : settings::settingsKeys())
            layout.push_back(key.box ? int((window.*key.box)->value())
                                     : (window.*key.popup)->listIndex());
    }
};

Environment& sharedEnvironment() {
    // Never deleted: Qt's objects outlive every input and end with the process.
    static Environment* const environment = new Environment();
    return *environment;
}

// The layout's values, or every one turned round.
void arrange(Environment& environment, bool turnedRound) {
    W& window = environment.window;
    const auto keys = settings::settingsKeys();
    for (std::size_t index = 0; index < keys.size(); ++index) {
        const SettingsKey& key = keys[index];
        if (key.box) {
            const bool checked = (environment.layout[index] != 0) != turnedRound;
            (window.*key.box)->setValue(checked);
            if (key.boxMirror)
                window.*key.boxMirror = checked;
        } else {
            framework::PopupMenu& popup = *(window.*key.popup);
            popup.setListIndex(turnedRound ? popup.rowCount() - 1 : environment.layout[index]);
            window.*key.popupMirror = turnedRound ? noRow : popup.text();
        }
    }
    environment.host.backgrounds.clear();
}

// Every control the other way round from what it is now, so that a read must set them all.
void turnEveryControl(Environment& environment) {
    W& window = environment.window;
    for (const SettingsKey& key : settings::settingsKeys()) {
        if (key.box) {
            framework::CheckBox& box = *(window.*key.box);
            box.setValue(!box.value());
        } else {
            framework::PopupMenu& popup = *(window.*key.popup);
            popup.setListIndex((popup.listIndex() + 1) % popup.rowCount());
            window.*key.popupMirror = noRow;
        }
    }
    environment.host.backgrounds.clear();
}

char asciiLower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? char(byte - 'A' + 'a') : byte;
}

bool equalIgnoringAsciiCase(QByteArrayView text, QByteArrayView other) {
    if (text.size() != other.size())
        return false;
    for (qsizetype index = 0; index < text.size(); ++index)
        if (asciiLower(text[index]) != asciiLower(other[index]))
            return false;
    return true;
}

// Strict UTF-8 (no overlong form, no surrogate, nothing past U+10FFFF), decoded character for
// character: a byte order mark stays a character.
std::optional<QString> decodedUtf8(QByteArrayView bytes) {
    QString text;
    for (qsizetype at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        int following = 0;
        char32_t low = 0x80;
        char32_t high = 0xBF;
        char32_t character = lead;
        if (lead >= 0xC2 && lead <= 0xDF) {
            following = 1;
            character = lead & 0x1FU;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            following = 2;
            character = lead & 0x0FU;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            following = 3;
            character = lead & 0x07U;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else if (lead >= 0x80) {
            return std::nullopt;
        }
        if (at + following >= bytes.size() && following > 0)
            return std::nullopt;
        for (int index = 1; index <= following; ++index) {
            const auto next = static_cast<unsigned char>(bytes[at + index]);
            if (next < (index == 1 ? low : 0x80) || next > (index == 1 ? high : 0xBF))
                return std::nullopt;
            character = (character << 6U) | (next & 0x3FU);
        }
        at += following + 1;
        if (character >= 0x10000) {
            text += QChar(QChar::highSurrogate(character));
            text += QChar(QChar::lowSurrogate(character));
        } else {
            text += QChar(static_cast<char16_t>(character));
        }
    }
    return text;
}

// A box's key line: the key, "=" and "True" or "False", the letter case of ASCII ignored.
std::optional<bool> boxValueOf(QByteArrayView line, QByteArrayView key) {
    if (line.size() <= key.size() || !equalIgnoringAsciiCase(line.first(key.size()), key))
        return std::nullopt;
    const QByteArrayView value = line.sliced(key.size());
    if (equalIgnoringAsciiCase(value, "=True"))
        return true;
    if (equalIgnoringAsciiCase(value, "=False"))
        return false;
    return std::nullopt;
}

// A pop-up's key line: the key (ASCII case ignored), "=" and a value in UTF-8.
std::optional<QString> popupValueOf(QByteArrayView line, QByteArrayView key) {
    if (line.size() <= key.size() || !equalIgnoringAsciiCase(line.first(key.size()), key) ||
        line[key.size()] != '=')
        return std::nullopt;
    return decodedUtf8(line.sliced(key.size() + 1));
}

// The row a pop-up shows for a value: the one that names it, letter case ignored, else the first.
QString rowFor(const framework::PopupMenu& popup, const QString& value) {
    for (int row = 0; row < popup.rowCount(); ++row)
        if (popup.rowText(row).compare(value, Qt::CaseInsensitive) == 0)
            return popup.rowText(row);
    return popup.rowText(0);
}

// Sets what a line of the file, unscrambled, sets when it is a well-formed key line.
void applyExpected(const W& window, QByteArrayView line, State& expected,
                   std::vector<bool>& backgrounds) {
    for (const SettingsKey& key : settings::settingsKeys()) {
        if (key.box) {
            if (const std::optional<bool> value = boxValueOf(line, key.name)) {
                expected[keyName(key)] = boolText(*value);
                if (key.boxMirror)
                    expected[QStringLiteral("UI") + keyName(key)] = boolText(*value);
                if (key.name == "BlackBackground")
                    backgrounds.push_back(*value);
                return;
            }
        } else if (const std::optional<QString> value = popupValueOf(line, key.name)) {
            expected[keyName(key)] = rowFor(*(window.*key.popup), *value);
            expected[QStringLiteral("UI") + keyName(key)] = *value;
            return;
        }
    }
}

// What reading the file must make of the window: its lines after the filler, unscrambled, with
// each well-formed key line setting its control and mirror. Also the backgrounds applied.
State expectedAfterReading(const W& window, const QByteArray& file,
                           std::vector<bool>& backgrounds) {
    State expected = snapshot(window);
    // A line ends at a line feed or at the end of the file; a last line feed starts no line.
    qsizetype start = 0;
    for (int index = 0; start < file.size(); ++index) {
        qsizetype end = file.indexOf('\n', start);
        if (end < 0)
            end = file.size();
        if (index >= fillerLines && end - start <= longestLineBytes)
            applyExpected(window, commonWE::getDecryptSimple(file.sliced(start, end - start)),
                          expected, backgrounds);
        start = end + 1;
    }
    return expected;
}

void checkState(const State& state, const State& expected, std::string_view promise) {
    for (const auto& [name, value] : expected) {
        const auto found = state.find(name);
        const QString actual = found == state.end() ? QStringLiteral("(missing)") : found->second;
        check(actual == value, promise, {name, value, actual});
    }
}

void checkDependants(const W& window) {
    for (const auto& [parent, dependants] : parentsOf(window)) {
        for (const QWidget* dependant : dependants)
            check(dependant->isEnabled() == parent->value(), "a dependant follows its parent",
                  {parent->objectName(), dependant->objectName()});
    }
}

void read(Environment& environment, const framework::FolderItem& file) {
    try {
        settings::readSettingsFile(environment.window, file);
    } catch (const framework::RuntimeException& failure) {
        fuzzing::fail("reading never fails", {failure.message()});
    }
}

// Writing the window and reading the file back restores every control; a pop-up's mirror then
// holds its control's text, which is what the file holds.
void checkRoundTrip(Environment& environment) {
    // Bounded, so that a long run keeps its memory.
    constexpr std::size_t rememberedRoundTrips = 50000;
    if (environment.roundTripped.size() >= rememberedRoundTrips)
        environment.roundTripped.clear();
    if (!environment.roundTripped.insert(controlValues(environment.window)).second)
        return;
    State written = snapshot(environment.window);
    try {
        settings::writeSettingsFile(environment.window, environment.writtenFile);
    } catch (const framework::RuntimeException& failure) {
        fuzzing::fail("writing never fails", {failure.message()});
    }
    for (const SettingsKey& key : settings::settingsKeys())
        if (key.popup)
            written[QStringLiteral("UI") + keyName(key)] = written[keyName(key)];
    turnEveryControl(environment);
    read(environment, environment.writtenFile);
    checkState(snapshot(environment.window), written, "a written window reads back the same");
    checkDependants(environment.window);
    check(environment.host.backgrounds ==
              std::vector<bool>{written[QStringLiteral("BlackBackground")] == boolText(true)},
          "reading a written file applies its background once");
}

QByteArray fileOf(fuzzing::InputReader& input) {
    QByteArray body = input.restBytes();
    if (input.switchOn(1)) {
        QList<QByteArray> lines = body.split('\n');
        for (QByteArray& line : lines)
            line = commonWE::getEncryptSimple(line);
        body = lines.join('\n');
    }
    if (!input.switchOn(0))
        return body;
    // Filler that would switch the shapes off if the reader ever read it.
    const QByteArray filler = commonWE::getEncryptSimple("DisplayShapes=False") + '\n';
    return filler.repeated(fillerLines) + body;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Environment& environment = sharedEnvironment();
    fuzzing::InputReader input(data, size);
    const QByteArray file = fileOf(input);
    arrange(environment, input.switchOn(2));

    QFile out(environment.file.path());
    check(out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(file) == file.size(),
          "the input can be written as the settings file");
    out.close();

    std::vector<bool> backgrounds;
    const State expected = expectedAfterReading(environment.window, file, backgrounds);
    read(environment, environment.file);
    checkState(snapshot(environment.window), expected,
               "only well-formed key lines apply, the last one of a key winning");
    checkDependants(environment.window);
    check(environment.host.backgrounds == backgrounds,
          "every background key line applies its background, in file order");

    checkRoundTrip(environment);
    return 0;
}
