/*
 * Holds the one table of settings keys that both the reader and the writer walk. Each entry ties a
 * key's text to a WinPreferences member pointer for its check box or pop-up menu, and to the
 * mirror member the reader also sets. The helpers box and popup fill the aggregate so that exactly
 * one control member is set. The table's order is the file order, and settingsKeys hands the table
 * out as a span.
 */
#include "settings/SettingsKeys.h"

#include "settings/WinPreferences.h"

#include <array>

namespace settings {
namespace {

using W = WinPreferences;

// A check-box key. The mirror may stay null, as for BlackBackground and HideHelpKeys, and only
// BlackBackground asks for ApplyBackground after it is read.
constexpr SettingsKey box(QByteArrayView name, framework::CheckBox* W::*box,
                          bool W::*mirror = nullptr, AfterRead afterRead = AfterRead::Nothing) {
    return {name, box, mirror, nullptr, nullptr, afterRead};
}

// A pop-up key. box stays null, which is what the reader tests to tell the two kinds apart, and
// afterRead keeps its default of Nothing.
constexpr SettingsKey popup(QByteArrayView name, framework::PopupMenu* W::*popup,
                            QString W::*mirror) {
    return {name, nullptr, nullptr, popup, mirror};
}

// The declared size must equal the number of entries. With fewer initialisers, std::array fills
// the rest with default keys that have an empty name and neither control set.
const std::array<SettingsKey, 28> keys = {
    box("BlackBackground", &W::BlackBackground, nullptr, AfterRead::ApplyBackground),
    box("HideHelpKeys", &W::HideHelpKeys),
    box("DisplayBibleVerses", &W::DisplayBibleVerses, &W::UIDisplayBibleVerses),
    box("OldTestament", &W::OldTestament, &W::UIOldTestament),
    box("NewTestament", &W::NewTestament, &W::UINewTestament),
    box("DisplayPeoplesNames", &W::DisplayPeoplesNames, &W::UIDisplayPeoplesNames),
    box("DisplayCityNames", &W::DisplayCityNames, &W::UIDisplayCityNames),
    popup("DisplayCityNamesCountry", &W::DisplayCityNamesCountry, &W::UIDisplayCityNamesCountry),
    box("DisplayStateNames", &W::DisplayStateNames, &W::UIDisplayStateNames),
    popup("DisplayStateNamesCountry", &W::DisplayStateNamesCountry, &W::UIDisplayStateNamesCountry),
    box("DisplayCountryNames", &W::DisplayCountryNames, &W::UIDisplayCountryNames),
    box("ForeignLanguageWords", &W::ForeignLanguageWords, &W::UIForeignLanguageWords),
    popup("ForeignLanguageWordsDictionary", &W::ForeignLanguageWordsDictionary,
          &W::UIForeignLanguageWordsDictionary),
    box("PlaySounds", &W::PlaySounds, &W::UIPlaySounds),
    box("DisplayPictures", &W::DisplayPictures, &W::UIDisplayPictures),
    box("DisplayShapes", &W::DisplayShapes, &W::UIDisplayShapes),
    box("DisplayLetters", &W::DisplayLetters, &W::UIDisplayLetters),
    box("ActualLetters", &W::ActualLetters, &W::UIActualLetters),
    box("RotateLetters", &W::RotateLetters, &W::UIRotateLetters),
    box("DisplayEquations", &W::DisplayEquations, &W::UIDisplayEquations),
    box("DisplayEquationsPlus", &W::DisplayEquationsPlus, &W::UIDisplayEquationsPlus),
    box("DisplayEquationsMinus", &W::DisplayEquationsMinus, &W::UIDisplayEquationsMinus),
    box("DisplayEquationsTimes", &W::DisplayEquationsTimes, &W::UIDisplayEquationsTimes),
    box("DisplayEquationsDivide", &W::DisplayEquationsDivide, &W::UIDisplayEquationsDivide),
    box("DisplayEquationsAnswers", &W::DisplayEquationsAnswers, &W::UIDisplayEquationsAnswers),
    box("DisplayHTMLtags", &W::DisplayHTMLtags, &W::UIDisplayHTMLtags),
    box("DisplayASCIISymbols", &W::DisplayASCIISymbols, &W::UIDisplayASCIISymbols),
    box("DisplayMorseCode", &W::DisplayMorseCode, &W::UIDisplayMorseCode),
};

} // namespace

std::span<const SettingsKey> settingsKeys() {
    return keys;
}

} // namespace settings
