#pragma once

#include "framework/Handle.h"
#include "framework/SingleInstance.h"
#include "framework/Window.h"

#include <QString>

#include <initializer_list>

namespace framework {
class CheckBox;
class GroupBox;
class Location;
class PopupMenu;
class PushButton;
class TextArea;
} // namespace framework

// The preferences window: the application's default window and the live store of every setting.
// Its check boxes and pop-up menus hold the values, and the UI properties mirror them for the
// play window, which reads only the mirrors. It is created visible at start-up, hidden by the
// Open sequence, and lives until the program ends.
class WinPreferences final : public framework::Window,
                             public framework::SingleInstance<WinPreferences> {
    Q_OBJECT
    friend class framework::SingleInstance<WinPreferences>;

public:
    static constexpr int contentWidth = 552;
    static constexpr int contentHeight = 662;

    // The mirrors start with their controls' initial values; the change handlers and the settings
    // reader keep them in step. A pop-up's mirror may hold a text from the settings file that
    // names none of its rows.
    bool UIDisplayBibleVerses = false;
    bool UIOldTestament = true;
    bool UINewTestament = true;
    bool UIDisplayPeoplesNames = false;
    bool UIDisplayCityNames = false;
    QString UIDisplayCityNamesCountry = QStringLiteral("United States of America");
    bool UIDisplayStateNames = false;
    QString UIDisplayStateNamesCountry = QStringLiteral("United States of America");
    bool UIDisplayCountryNames = false;
    bool UIForeignLanguageWords = false;
    QString UIForeignLanguageWordsDictionary = QStringLiteral("English");
    bool UIRotateLetters = false;
    bool UIDisplayPictures = true;
    bool UIPlaySounds = true;
    bool UIDisplayLetters = true;
    bool UIActualLetters = false;
    bool UIDisplayEquations = false;
    bool UIDisplayEquationsPlus = true;
    bool UIDisplayEquationsMinus = true;
    bool UIDisplayEquationsTimes = true;
    bool UIDisplayEquationsDivide = true;
    bool UIDisplayEquationsAnswers = true;
    bool UIDisplayHTMLtags = false;
    bool UIDisplayASCIISymbols = false;
    bool UIDisplayMorseCode = false;
    bool UIDisplayShapes = true;
    // The HTML tag list, one snippet a line, separated by the platform's line ending; empty
    // until the window's Open event.
    QString UIAddHTMLScript;

    // The controls, in creation order.
    framework::GroupBox* GroupBox1 = nullptr;
    framework::CheckBox* BlackBackground = nullptr;
    framework::CheckBox* HideHelpKeys = nullptr;
    framework::CheckBox* RotateLetters = nullptr;
    framework::GroupBox* GroupBox2 = nullptr;
    framework::CheckBox* DisplayPictures = nullptr;
    framework::CheckBox* DisplayShapes = nullptr;
    framework::CheckBox* PlaySounds = nullptr;
    framework::PushButton* OK = nullptr;
    framework::PushButton* PushButton1 = nullptr;
    framework::GroupBox* GroupBox3 = nullptr;
    framework::CheckBox* DisplayLetters = nullptr;
    framework::CheckBox* ActualLetters = nullptr;
    framework::GroupBox* GroupBox4 = nullptr;
    framework::CheckBox* DisplayEquations = nullptr;
    framework::CheckBox* DisplayEquationsPlus = nullptr;
    framework::CheckBox* DisplayEquationsMinus = nullptr;
    framework::CheckBox* DisplayEquationsTimes = nullptr;
    framework::CheckBox* DisplayEquationsDivide = nullptr;
    framework::CheckBox* DisplayEquationsAnswers = nullptr;
    framework::GroupBox* GroupBox5 = nullptr;
    framework::CheckBox* DisplayHTMLtags = nullptr;
    framework::CheckBox* DisplayMorseCode = nullptr;
    framework::CheckBox* DisplayASCIISymbols = nullptr;
    framework::GroupBox* GroupBox6 = nullptr;
    framework::CheckBox* DisplayBibleVerses = nullptr;
    framework::CheckBox* OldTestament = nullptr;
    framework::CheckBox* NewTestament = nullptr;
    framework::GroupBox* GroupBox7 = nullptr;
    framework::CheckBox* DisplayCityNames = nullptr;
    framework::CheckBox* DisplayPeoplesNames = nullptr;
    framework::PopupMenu* DisplayCityNamesCountry = nullptr;
    framework::CheckBox* DisplayStateNames = nullptr;
    framework::PopupMenu* DisplayStateNamesCountry = nullptr;
    framework::CheckBox* DisplayCountryNames = nullptr;
    framework::CheckBox* ForeignLanguageWords = nullptr;
    framework::PopupMenu* ForeignLanguageWordsDictionary = nullptr;
    framework::TextArea* AddHTMLScript = nullptr;

    // The change handlers run on every change of their control, by the user or by code, also
    // while the control is disabled; each derives its whole effect from the control's current
    // value. The plain mirror handlers have no guard: a failure passes to whoever changed the
    // control.
    void BlackBackground_Action();
    void BlackBackground_Open();
    void HideHelpKeys_Action();
    void RotateLetters_Action();
    void DisplayPictures_Action();
    void DisplayShapes_Action();
    void PlaySounds_Action();
    // Applies the background, saves the settings and hides the window; a failure of its own
    // steps is dropped without a message and leaves the window open.
    void OK_Action();
    // Wipes the play window and brings this window back in front; saves nothing.
    void PushButton1_Action();
    void DisplayLetters_Action();
    void ActualLetters_Action();
    void DisplayEquations_Action();
    void DisplayEquationsPlus_Action();
    void DisplayEquationsMinus_Action();
    void DisplayEquationsTimes_Action();
    void DisplayEquationsDivide_Action();
    void DisplayEquationsAnswers_Action();
    void DisplayHTMLtags_Action();
    void DisplayMorseCode_Action();
    void DisplayASCIISymbols_Action();
    void DisplayBibleVerses_Action();
    void OldTestament_Action();
    void NewTestament_Action();
    void DisplayCityNames_Action();
    void DisplayPeoplesNames_Action();
    void DisplayCityNamesCountry_Change();
    void DisplayStateNames_Action();
    void DisplayStateNamesCountry_Change();
    void DisplayCountryNames_Action();
    void ForeignLanguageWords_Action();
    void ForeignLanguageWordsDictionary_Change();

protected:
    // Has no guard: a failure passes to the code that created the window.
    void eventOpen() override;

private:
    WinPreferences();
    void Layout();
    void CreateControls();
    void Event_Open();

    framework::Location location(const char* method) const;
    // A parent box's handler: its dependants follow its value, then its mirror does. A failure
    // leaves the dependants after it and the mirror as they were.
    void setDependants(const char* method, framework::Ref<const framework::CheckBox> parent,
                       std::initializer_list<framework::Ref<QWidget>> dependants, bool& mirror);
};
