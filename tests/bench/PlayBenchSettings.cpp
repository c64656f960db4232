// Writes a settings file that enables the object kinds the play window's benchmark draws, with
// sounds and speech on.
// Usage: bopplet_play_bench_settings FILE KINDS [silent] [turned]
//   KINDS: shapes, pictures, both (shapes and pictures), every (every kind), texts (every kind
//   but shapes and pictures), or text kinds, one or several joined by commas (names,words):
//   letters, equations, verses, names, cities, states, countries, words, html, symbols, morse;
//   silent turns sounds and speech off, turned turns every object by a random angle.
#include "QuietHost.h"

#include "framework/CheckBox.h"
#include "framework/FolderItem.h"
#include "settings/SettingsWriter.h"
#include "settings/WinPreferences.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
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

bool isGroup(std::string_view wanted) {
    return wanted == "every" || wanted == "both" || wanted == "texts";
}

bool isKind(std::string_view wanted) {
    return std::any_of(kindBoxes.begin(), kindBoxes.end(),
                       [wanted](const auto& entry) { return entry.first == wanted; });
}

// The kinds or the group that KINDS names, one a list entry; nothing when it names anything else.
std::vector<std::string> wantedKinds(std::string_view list) {
    if (isGroup(list))
        return {std::string(list)};
    std::vector<std::string> kinds;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view kind = list.substr(start, comma - start);
        if (!isKind(kind))
            return {};
        kinds.emplace_back(kind);
        start = comma + 1;
    }
    return kinds;
}

bool isOn(const std::vector<std::string>& wanted, std::string_view kind) {
    for (const std::string& entry : wanted) {
        if (entry == "every" || entry == kind)
            return true;
        if (entry == "both" && (kind == "shapes" || kind == "pictures"))
            return true;
        if (entry == "texts" && kind != "shapes" && kind != "pictures")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> wanted =
        argc >= 3 ? wantedKinds(argv[2]) : std::vector<std::string>();
    bool silent = false;
    bool turned = false;
    bool known = !wanted.empty();
    for (int argument = 3; argument < argc; ++argument) {
        const std::string_view option = argv[argument];
        silent = silent || option == "silent";
        turned = turned || option == "turned";
        known = known && (option == "silent" || option == "turned");
    }
    if (!known) {
        std::fprintf(stderr,
                     "usage: %s FILE shapes|pictures|both|every|texts|KIND[,KIND...] [silent] "
                     "[turned]\n  KIND: letters, equations, verses, names, cities, states, "
                     "countries, words, html, symbols, morse\n",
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
    window.RotateLetters->setValue(turned);
    const QString path = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(QFileInfo(path).path());
    settings::writeSettingsFile(window, framework::FolderItem(path));
    return EXIT_SUCCESS;
}
