// Writes a settings file that enables the object kinds the play window's benchmark draws, with
// sounds and speech on.
// Usage: bopplet_play_bench_settings FILE KIND [silent]
//   KIND: shapes, pictures, both (shapes and pictures), every (every kind), texts (every kind
//   but shapes and pictures), or one text kind: letters, equations, verses, names, cities,
//   states, countries, words, html, symbols, morse; silent turns sounds and speech off.
//   Objects are never turned.
#include "QuietHost.h"

#include "framework/CheckBox.h"
#include "framework/FolderItem.h"
#include "settings/SettingsWriter.h"
#include "settings/WinPreferences.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Box = framework::CheckBox* WinPreferences::*;

// Every kind's box; a parent box's change handler enables its dependants.
const std::vector<std::pair<std::string_view, Box>> kindBoxes = {
    {"verses", &WinPreferences::DisplayBibleVerses},
    {"names", &WinPreferences::DisplayPeoplesNames},
    {"cities", &WinPreferences::DisplayCityNames},
    {"states", &WinPreferences::DisplayStateNames},
    {"countries", &WinPreferences::DisplayCountryNames},
    {"words", &WinPreferences::ForeignLanguageWords},
    {"pictures", &WinPreferences::DisplayPictures},
    {"shapes", &WinPreferences::DisplayShapes},
    {"letters", &WinPreferences::DisplayLetters},
    {"equations", &WinPreferences::DisplayEquations},
    {"html", &WinPreferences::DisplayHTMLtags},
    {"symbols", &WinPreferences::DisplayASCIISymbols},
    {"morse", &WinPreferences::DisplayMorseCode},
};

bool isOn(std::string_view wanted, std::string_view kind) {
    if (wanted == "every")
        return true;
    if (wanted == "both")
        return kind == "shapes" || kind == "pictures";
    if (wanted == "texts")
        return kind != "shapes" && kind != "pictures";
    return wanted == kind;
}

bool isGroup(std::string_view wanted) {
    return wanted == "every" || wanted == "both" || wanted == "texts";
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view wanted = argc == 3 || argc == 4 ? argv[2] : "";
    const bool silent = argc == 4 && std::string_view(argv[3]) == "silent";
    bool known = isGroup(wanted) && (argc == 3 || silent);
    for (const auto& [kind, box] : kindBoxes)
        known = known || (wanted == kind && (argc == 3 || silent));
    if (!known) {
        std::fprintf(stderr,
                     "usage: %s FILE shapes|pictures|both|every|texts|letters|equations|"
                     "verses|names|cities|states|countries|words|html|symbols|morse\n",
                     argv[0]);
        return EXIT_FAILURE;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const testing_support::QuietHost host;
    WinPreferences& window = WinPreferences::instance();
    window.hide();
    for (const auto& [kind, box] : kindBoxes)
        (window.*box)->setValue(isOn(wanted, kind));
    window.PlaySounds->setValue(!silent);
    window.RotateLetters->setValue(false);
    const QString path = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(QFileInfo(path).path());
    settings::writeSettingsFile(window, framework::FolderItem(path));
    return EXIT_SUCCESS;
}
