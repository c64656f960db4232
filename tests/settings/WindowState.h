/*
 * Holds the Preferences window's layout values in tables of its own, one entry per check box and
 * per pop-up, so tests check the window against figures it did not supply. windowState() turns the
 * whole window into a name-to-text map that tests compare before and after an action. Each table
 * entry holds member pointers, so the same entry reads the control and its "UI" mirror on any
 * WinPreferences.
 */
#pragma once

#include "framework/CheckBox.h"
#include "framework/PopupMenu.h"
#include "settings/WinPreferences.h"
#include "support/QtPrinting.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// The preferences window's settings as the layout gives them, written out independently of the
// window's own tables, and a snapshot of the whole window to compare.
namespace testing_support {

// One check box: its member, its caption, whether it starts checked and enabled, and the bool
// member that mirrors its value.
struct BoxCase {
    framework::CheckBox* WinPreferences::*box;
    const char* caption;
    bool checked;
    bool enabled;
    // Missing for the two boxes without a mirror.
    bool WinPreferences::*mirror;
};

using W = WinPreferences;

// 25 boxes. The only ones that start disabled are the five equation options and the two
// testaments, whose parent boxes start unchecked.
inline const std::vector<BoxCase> preferenceBoxes = {
    {&W::BlackBackground, "Black Background", false, true, nullptr},
    {&W::HideHelpKeys, "Hide Help Keys", false, true, nullptr},
    {&W::RotateLetters, "Rotate Objects", false, true, &W::UIRotateLetters},
    {&W::DisplayPictures, "Display Pictures", true, true, &W::UIDisplayPictures},
    {&W::DisplayShapes, "Display Shapes", true, true, &W::UIDisplayShapes},
    {&W::PlaySounds, "Play Sounds", true, true, &W::UIPlaySounds},
    {&W::DisplayLetters, "Display Letters", true, true, &W::UIDisplayLetters},
    {&W::ActualLetters, "Actual Key Pressed", false, true, &W::UIActualLetters},
    {&W::DisplayEquations, "Display Equations", false, true, &W::UIDisplayEquations},
    {&W::DisplayEquationsPlus, "+", true, false, &W::UIDisplayEquationsPlus},
    {&W::DisplayEquationsMinus, "-", true, false, &W::UIDisplayEquationsMinus},
    {&W::DisplayEquationsTimes, "X", true, false, &W::UIDisplayEquationsTimes},
    {&W::DisplayEquationsDivide, "\u00F7", true, false, &W::UIDisplayEquationsDivide},
    {&W::DisplayEquationsAnswers, "Display Answers", true, false, &W::UIDisplayEquationsAnswers},
    {&W::DisplayHTMLtags, "Display HTML tags", false, true, &W::UIDisplayHTMLtags},
    {&W::DisplayMorseCode, "Display Morse Code", false, true, &W::UIDisplayMorseCode},
    {&W::DisplayASCIISymbols, "Display ASCII Symbols", false, true, &W::UIDisplayASCIISymbols},
    {&W::DisplayBibleVerses, "Display Bible verses", false, true, &W::UIDisplayBibleVerses},
    {&W::OldTestament, "Old Testament", true, false, &W::UIOldTestament},
    {&W::NewTestament, "New Testament", true, false, &W::UINewTestament},
    {&W::DisplayCityNames, "Display City Names", false, true, &W::UIDisplayCityNames},
    {&W::DisplayPeoplesNames, "Display People's Names", false, true, &W::UIDisplayPeoplesNames},
    {&W::DisplayStateNames, "Display State Names", false, true, &W::UIDisplayStateNames},
    {&W::DisplayCountryNames, "Display Country Names", false, true, &W::UIDisplayCountryNames},
    {&W::ForeignLanguageWords, "Foreign Language Words", false, true, &W::UIForeignLanguageWords},
};

// One pop-up: its member, its rows in order, the index selected at first, and the QString member
// that mirrors the selected row's text.
struct PopupCase {
    framework::PopupMenu* WinPreferences::*popup;
    QStringList rows;
    int selected;
    QString WinPreferences::*mirror;
};

// Shared by the city and state pop-ups; index 3 selects "United States of America".
inline const QStringList countryRows = {"England", "Northern Ireland", "Scotland",
                                        "United States of America", "Wales"};

// The dictionary starts at index 2, "English".
inline const std::vector<PopupCase> preferencePopups = {
    {&W::DisplayCityNamesCountry, countryRows, 3, &W::UIDisplayCityNamesCountry},
    {&W::DisplayStateNamesCountry, countryRows, 3, &W::UIDisplayStateNamesCountry},
    {&W::ForeignLanguageWordsDictionary,
     {"Danish", "Dutch", "English", "Finnish", "French", "German", "Hungarian", "Italian",
      "Norwegian", "Portuguese", "Romanian", "Russian", "Spanish", "Swedish"},
     2,
     &W::UIForeignLanguageWordsDictionary},
};

// Every box's check and enabled state, every pop-up's text and enabled state, and every mirror
// ("UI" + the control's name), by name.
inline std::map<QString, QString> windowState(const WinPreferences& window) {
    std::map<QString, QString> state;
    // Yields ", disabled" for a disabled control and an empty suffix otherwise, so a checked but
    // disabled "+" box reads "checked, disabled".
    const auto disabled = [](const QWidget* control) {
        return control->isEnabled() ? QString() : QStringLiteral(", disabled");
    };
    for (const BoxCase& entry : preferenceBoxes) {
        const framework::CheckBox* box = window.*entry.box;
        state[box->objectName()] =
            (box->value() ? QStringLiteral("checked") : QStringLiteral("unchecked")) +
            disabled(box);
        // Boxes without a mirror add only their own entry.
        if (entry.mirror)
            state[QStringLiteral("UI") + box->objectName()] =
                window.*entry.mirror ? QStringLiteral("true") : QStringLiteral("false");
    }
    for (const PopupCase& entry : preferencePopups) {
        const framework::PopupMenu* popup = window.*entry.popup;
        // A pop-up is recorded by its shown text, so two rows with the same text would read the
        // same.
        state[popup->objectName()] = popup->text() + disabled(popup);
        // The mirror is stored under "UI" plus the control's object name.
        state[QStringLiteral("UI") + popup->objectName()] = window.*entry.mirror;
    }
    return state;
}

} // namespace testing_support
