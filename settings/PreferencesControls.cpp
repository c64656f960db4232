/*
 * Describes every control of the preferences window as one constant table, which the window reads
 * through preferencesControls. Small constexpr helpers build the entries, so each kind of control
 * gets fixed defaults. A check box is visible with a value of 0 or 1. A button is always enabled
 * with value 0. A pop-up menu starts disabled, holding its rows and selected index. The text area
 * has no handler. The type of the member pointer picks the Member variant alternative, and so the
 * kind of control the window creates.
 */
#include "settings/PreferencesControls.h"

#include "settings/WinPreferences.h"

#include <array>

namespace settings {
namespace {

using W = WinPreferences;
using Handler = PreferencesControl::Handler;

// The settings file stores the selected row's text and the play window uses it in its queries,
// so these texts are exact.
constexpr std::array<const char*, 5> countries = {"England", "Northern Ireland", "Scotland",
                                                  "United States of America", "Wales"};
// The stored text is what the play window uses, so a name must match exactly.
constexpr std::array<const char*, 14> languages = {
    "Danish",  "Dutch",     "English",    "Finnish",  "French",  "German",  "Hungarian",
    "Italian", "Norwegian", "Portuguese", "Romanian", "Russian", "Spanish", "Swedish"};
// The index of "United States of America" in countries: England is 0, Northern Ireland 1, Scotland
// 2, so the United States is 3.
constexpr int unitedStatesRow = 3;
// The index of "English" in languages: Danish 0, Dutch 1, English 2.
constexpr int englishRow = 2;

// These enums name the arguments at each call, so an entry reads Check::On, Enabled::No rather
// than two bare values.
enum class Check { Off, On };
enum class Enabled { No, Yes };

// A group box has no handler and keeps the default value 0, enabled and visible.
constexpr PreferencesControl group(const char* name, framework::GroupBox* W::*member,
                                   const char* caption, QRect rect) {
    return {name, member, caption, rect};
}

constexpr PreferencesControl box(const char* name, framework::CheckBox* W::*member,
                                 const char* caption, QRect rect, Check check, Enabled enabled,
                                 Handler handler) {
    // Check::On becomes value 1 and Check::Off becomes 0; the box is always visible.
    return {name, member, caption, rect, check == Check::On ? 1 : 0, enabled == Enabled::Yes,
            true, handler};
}

constexpr PreferencesControl button(const char* name, framework::PushButton* W::*member,
                                    const char* caption, QRect rect, Handler handler) {
    // A button is always enabled and visible, and value is unused at 0.
    return {name, member, caption, rect, 0, true, true, handler};
}

constexpr PreferencesControl popup(const char* name, framework::PopupMenu* W::*member, QRect rect,
                                   std::span<const char* const> rows, int selected,
                                   Handler handler) {
    // The selected row goes in value, and the caption stays empty because the rows take its place;
    // every pop-up menu starts disabled.
    return {name, member, "", rect, selected, false, true, handler, rows};
}

// The text area only holds the HTML tag list: invisible, disabled and outside the content area.
constexpr PreferencesControl hiddenTextArea(const char* name, framework::TextArea* W::*member,
                                            QRect rect) {
    // No handler and no rows, so handler stays nullptr.
    return {name, member, "", rect, 0, false, false};
}

// Keep 38 equal to the number of entries: one more fails to compile, and one fewer leaves a
// trailing entry with a null name. Entries follow creation order, not screen order; for example,
// PlaySounds at y 50 comes after DisplayPictures at y 82.
const std::array<PreferencesControl, 38> controls = {
    group("GroupBox1", &W::GroupBox1, "Background", {20, 14, 250, 140}),
    box("BlackBackground", &W::BlackBackground, "Black Background", {42, 48, 217, 20}, Check::Off,
        Enabled::Yes, &W::BlackBackground_Action),
    box("HideHelpKeys", &W::HideHelpKeys, "Hide Help Keys", {42, 80, 217, 20}, Check::Off,
        Enabled::Yes, &W::HideHelpKeys_Action),
    box("RotateLetters", &W::RotateLetters, "Rotate Objects", {42, 114, 195, 20}, Check::Off,
        Enabled::Yes, &W::RotateLetters_Action),
    group("GroupBox2", &W::GroupBox2, "Toddler", {280, 14, 250, 140}),
    box("DisplayPictures", &W::DisplayPictures, "Display Pictures", {302, 82, 217, 20}, Check::On,
        Enabled::Yes, &W::DisplayPictures_Action),
    box("DisplayShapes", &W::DisplayShapes, "Display Shapes", {302, 114, 217, 20}, Check::On,
        Enabled::Yes, &W::DisplayShapes_Action),
    box("PlaySounds", &W::PlaySounds, "Play Sounds", {302, 50, 217, 20}, Check::On, Enabled::Yes,
        &W::PlaySounds_Action),
    button("OK", &W::OK, "OK", {450, 622, 80, 20}, &W::OK_Action),
    button("PushButton1", &W::PushButton1, "Wipe", {358, 622, 80, 20}, &W::PushButton1_Action),
    group("GroupBox3", &W::GroupBox3, "Intermediate", {280, 166, 250, 140}),
    box("DisplayLetters", &W::DisplayLetters, "Display Letters", {291, 200, 217, 20}, Check::On,
        Enabled::Yes, &W::DisplayLetters_Action),
    box("ActualLetters", &W::ActualLetters, "Actual Key Pressed", {313, 232, 195, 20}, Check::Off,
        Enabled::Yes, &W::ActualLetters_Action),
    group("GroupBox4", &W::GroupBox4, "Genius", {280, 318, 250, 140}),
    box("DisplayEquations", &W::DisplayEquations, "Display Equations", {291, 354, 217, 20},
        Check::Off, Enabled::Yes, &W::DisplayEquations_Action),
    box("DisplayEquationsPlus", &W::DisplayEquationsPlus, "+", {313, 386, 60, 20}, Check::On,
        Enabled::No, &W::DisplayEquationsPlus_Action),
    box("DisplayEquationsMinus", &W::DisplayEquationsMinus, "-", {378, 386, 60, 20}, Check::On,
        Enabled::No, &W::DisplayEquationsMinus_Action),
    box("DisplayEquationsTimes", &W::DisplayEquationsTimes, "X", {450, 386, 60, 20}, Check::On,
        Enabled::No, &W::DisplayEquationsTimes_Action),
    box("DisplayEquationsDivide", &W::DisplayEquationsDivide, "\u00F7", {313, 416, 60, 20},
        Check::On, Enabled::No, &W::DisplayEquationsDivide_Action),
    box("DisplayEquationsAnswers", &W::DisplayEquationsAnswers, "Display Answers",
        {378, 416, 130, 20}, Check::On, Enabled::No, &W::DisplayEquationsAnswers_Action),
    group("GroupBox5", &W::GroupBox5, "Geek", {280, 470, 250, 140}),
    box("DisplayHTMLtags", &W::DisplayHTMLtags, "Display HTML tags", {291, 505, 217, 20},
        Check::Off, Enabled::Yes, &W::DisplayHTMLtags_Action),
    box("DisplayMorseCode", &W::DisplayMorseCode, "Display Morse Code", {291, 569, 217, 20},
        Check::Off, Enabled::Yes, &W::DisplayMorseCode_Action),
    box("DisplayASCIISymbols", &W::DisplayASCIISymbols, "Display ASCII Symbols",
        {291, 537, 217, 20}, Check::Off, Enabled::Yes, &W::DisplayASCIISymbols_Action),
    group("GroupBox6", &W::GroupBox6, "Religious", {20, 166, 250, 140}),
    box("DisplayBibleVerses", &W::DisplayBibleVerses, "Display Bible verses", {37, 201, 217, 20},
        Check::Off, Enabled::Yes, &W::DisplayBibleVerses_Action),
    box("OldTestament", &W::OldTestament, "Old Testament", {59, 233, 195, 20}, Check::On,
        Enabled::No, &W::OldTestament_Action),
    box("NewTestament", &W::NewTestament, "New Testament", {59, 265, 195, 20}, Check::On,
        Enabled::No, &W::NewTestament_Action),
    group("GroupBox7", &W::GroupBox7, "Traveller", {20, 318, 250, 292}),
    box("DisplayCityNames", &W::DisplayCityNames, "Display City Names", {31, 385, 217, 20},
        Check::Off, Enabled::Yes, &W::DisplayCityNames_Action),
    box("DisplayPeoplesNames", &W::DisplayPeoplesNames, "Display People's Names",
        {31, 353, 217, 20}, Check::Off, Enabled::Yes, &W::DisplayPeoplesNames_Action),
    popup("DisplayCityNamesCountry", &W::DisplayCityNamesCountry, {53, 416, 195, 20}, countries,
          unitedStatesRow, &W::DisplayCityNamesCountry_Change),
    box("DisplayStateNames", &W::DisplayStateNames, "Display State Names", {31, 448, 217, 20},
        Check::Off, Enabled::Yes, &W::DisplayStateNames_Action),
    popup("DisplayStateNamesCountry", &W::DisplayStateNamesCountry, {53, 480, 195, 20}, countries,
          unitedStatesRow, &W::DisplayStateNamesCountry_Change),
    box("DisplayCountryNames", &W::DisplayCountryNames, "Display Country Names", {31, 512, 217, 20},
        Check::Off, Enabled::Yes, &W::DisplayCountryNames_Action),
    box("ForeignLanguageWords", &W::ForeignLanguageWords, "Foreign Language Words",
        {31, 544, 217, 20}, Check::Off, Enabled::Yes, &W::ForeignLanguageWords_Action),
    popup("ForeignLanguageWordsDictionary", &W::ForeignLanguageWordsDictionary, {59, 576, 189, 20},
          languages, englishRow, &W::ForeignLanguageWordsDictionary_Change),
    hiddenTextArea("AddHTMLScript", &W::AddHTMLScript, {-344, 47, 100, 100}),
};

} // namespace

// The span views the static table, so it stays valid for the whole run of the program.
std::span<const PreferencesControl> preferencesControls() {
    return controls;
}

} // namespace settings
