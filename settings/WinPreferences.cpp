/*
 * Builds the preferences window from the preferencesControls table and holds its settings. Most
 * check-box and pop-up handlers copy their control's value into a UI mirror. A parent box's
 * handler also enables or disables the controls under it, through setDependants. The Open event
 * fills the HTML tag mirror, OK applies the background and saves through PreferencesHost, and the
 * wipe button clears the play window.
 */
#include "settings/WinPreferences.h"

#include "framework/CheckBox.h"
#include "framework/GroupBox.h"
#include "framework/Guard.h"
#include "framework/Location.h"
#include "framework/PopupMenu.h"
#include "framework/PushButton.h"
#include "framework/Text.h"
#include "framework/TextArea.h"
#include "services/ControlUtilities.h"
#include "settings/HtmlTagList.h"
#include "settings/PreferencesControls.h"
#include "settings/PreferencesHost.h"

#include <variant>

namespace {

using settings::PreferencesControl;

// The list's own separator; the Open event turns it into the platform's line ending.
constexpr char htmlListSeparator = '\r';

// Joins the tag lines with a bare carriage return and adds none at the end: lines "a" and "b" give
// "a\rb", and an empty list gives an empty text. Event_Open later copies this into the mirror with
// platform line endings.
QString htmlTagListText() {
    QString text;
    for (const std::string_view line : settings::htmlTagLines()) {
        if (!text.isEmpty())
            text += QLatin1Char(htmlListSeparator);
        text += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    }
    return text;
}

// A group box takes only its caption; its entry's value and rows go unused.
void applyProperties(framework::GroupBox& group, const PreferencesControl& entry) {
    group.setTitle(QString::fromUtf8(entry.caption));
}

void applyProperties(framework::CheckBox& box, const PreferencesControl& entry) {
    box.setText(QString::fromUtf8(entry.caption));
    // Any non-zero value in the table means ticked.
    box.setValue(entry.value != 0);
}

void applyProperties(framework::PushButton& button, const PreferencesControl& entry) {
    button.setText(QString::fromUtf8(entry.caption));
}

// The rows are added in table order first, so entry.value is an index into them.
void applyProperties(framework::PopupMenu& popup, const PreferencesControl& entry) {
    for (const char* row : entry.rows)
        popup.addRow(QString::fromUtf8(row));
    popup.setListIndex(entry.value);
}

// The text area's content comes from the tag list, not from its table entry.
void applyProperties(framework::TextArea& area, const PreferencesControl&) {
    area.setText(htmlTagListText());
}

// A null handler leaves the control without one. Otherwise the handler goes to onAction when the
// control type has that member, and else to onChange; a type with neither gets nothing. The lambda
// holds the window by reference and the handler by value.
template <class Control>
void bindHandler(WinPreferences& window, Control& control, PreferencesControl::Handler handler) {
    if (!handler)
        return;
    const auto run = [&window, handler] { (window.*handler)(); };
    if constexpr (requires { control.onAction; })
        control.onAction = run;
    else if constexpr (requires { control.onChange; })
        control.onChange = run;
}

// Every property is applied before the handler is bound, so the initial values run no handler.
template <class Control>
void createControl(WinPreferences& window, const PreferencesControl& entry,
                   Control* WinPreferences::*member) {
    // The member is set first, so the window already holds the control before it is placed or its
    // properties are applied.
    auto* control = new Control();
    window.*member = control;
    control->setObjectName(QString::fromLatin1(entry.name));
    window.place(control, entry.rect, framework::Lock::Left | framework::Lock::Top);
    applyProperties(*control, entry);
    control->setEnabled(entry.enabled);
    control->setVisible(entry.visible);
    bindHandler(window, *control, entry.handler);
}

} // namespace

// Layout sets the content size and centres the window before any control is placed in it.
WinPreferences::WinPreferences() {
    Layout();
    CreateControls();
    // The window is visible from its creation on. It goes on screen when the event loop next
    // turns: the start-up hides it before, and so never makes it on screen.
    showWindowSoon();
}

void WinPreferences::Layout() {
    useApplicationMenuBar();
    setWindowTitle(QStringLiteral("Preferences"));
    setContentSize(contentWidth, contentHeight);
    setResizable(false);
    setHasCloseBox(false);
    // OK, Return and Escape are the ways out, and each gives the keyboard back.
    setTakesKeyboardWhenShown(true);
    centreOnScreen();
}

// std::visit picks the createControl instantiation from the kind of member pointer the entry
// holds. Return and Escape both press OK, so Escape also applies the settings and saves them.
void WinPreferences::CreateControls() {
    for (const PreferencesControl& entry : settings::preferencesControls())
        std::visit([&](auto member) { createControl(*this, entry, member); }, entry.member);
    setDefaultButton(OK);
    setCancelButton(OK);
}

// The background's Open step runs before the window's own.
void WinPreferences::eventOpen() {
    BlackBackground_Open();
    Event_Open();
}

void WinPreferences::Event_Open() {
    common::adjustLinuxButtons(this);
    // Turns the carriage returns from htmlTagListText into the platform's line ending for the
    // mirror.
    UIAddHTMLScript = framework::text::normaliseLineEndings(AddHTMLScript->text());
}

framework::Location WinPreferences::location(const char* method) const {
    return framework::Location::window(this, QString::fromLatin1(method));
}

// Runs inside guarded, with the handler's name as the location. For example, unticking
// DisplayEquations disables its five dependant boxes and sets UIDisplayEquations to false; the
// dependants' own values and mirrors are left as they are.
void WinPreferences::setDependants(const char* method,
                                   framework::Ref<const framework::CheckBox> parent,
                                   std::initializer_list<framework::Ref<QWidget>> dependants,
                                   bool& mirror) {
    framework::guarded(location(method), [&] {
        const bool value = parent->value();
        for (const framework::Ref<QWidget>& dependant : dependants)
            dependant->setEnabled(value);
        mirror = value;
    });
}

// The box takes effect only through OK, the Black Background command and the settings reader.
void WinPreferences::BlackBackground_Action() {}

void WinPreferences::BlackBackground_Open() {}

// A ticked box hides the keys, so the value is inverted.
void WinPreferences::HideHelpKeys_Action() {
    framework::guarded(location("WinPreferences.HideHelpKeys.Action"), [this] {
        settings::PreferencesHost::current().setCommandKeysVisible(!HideHelpKeys->value());
    });
}

void WinPreferences::RotateLetters_Action() {
    UIRotateLetters = RotateLetters->value();
}

void WinPreferences::DisplayPictures_Action() {
    UIDisplayPictures = DisplayPictures->value();
}

void WinPreferences::DisplayShapes_Action() {
    UIDisplayShapes = DisplayShapes->value();
}

void WinPreferences::PlaySounds_Action() {
    UIPlaySounds = PlaySounds->value();
}

// The background is applied before the save, and the window hides only when the save returns.
void WinPreferences::OK_Action() {
    try {
        settings::PreferencesHost& host = settings::PreferencesHost::current();
        host.doBlackBackground(BlackBackground->value());
        host.writePreferences();
        hide();
    } catch (...) {
        // Dropped without a word, as the window has always done; it then stays open.
    }
}

// If the wipe throws, showWindow does not run.
void WinPreferences::PushButton1_Action() {
    framework::guarded(location("WinPreferences.PushButton1.Action"), [this] {
        settings::PreferencesHost::current().doWipeClean();
        showWindow();
    });
}

// Only ActualLetters depends on DisplayLetters.
void WinPreferences::DisplayLetters_Action() {
    setDependants("WinPreferences.DisplayLetters.Action", DisplayLetters, {ActualLetters},
                  UIDisplayLetters);
}

void WinPreferences::ActualLetters_Action() {
    UIActualLetters = ActualLetters->value();
}

void WinPreferences::DisplayEquations_Action() {
    setDependants("WinPreferences.DisplayEquations.Action", DisplayEquations,
                  {DisplayEquationsPlus, DisplayEquationsMinus, DisplayEquationsTimes,
                   DisplayEquationsDivide, DisplayEquationsAnswers},
                  UIDisplayEquations);
}

void WinPreferences::DisplayEquationsPlus_Action() {
    UIDisplayEquationsPlus = DisplayEquationsPlus->value();
}

void WinPreferences::DisplayEquationsMinus_Action() {
    UIDisplayEquationsMinus = DisplayEquationsMinus->value();
}

void WinPreferences::DisplayEquationsTimes_Action() {
    UIDisplayEquationsTimes = DisplayEquationsTimes->value();
}

void WinPreferences::DisplayEquationsDivide_Action() {
    UIDisplayEquationsDivide = DisplayEquationsDivide->value();
}

void WinPreferences::DisplayEquationsAnswers_Action() {
    UIDisplayEquationsAnswers = DisplayEquationsAnswers->value();
}

void WinPreferences::DisplayHTMLtags_Action() {
    UIDisplayHTMLtags = DisplayHTMLtags->value();
}

void WinPreferences::DisplayMorseCode_Action() {
    UIDisplayMorseCode = DisplayMorseCode->value();
}

void WinPreferences::DisplayASCIISymbols_Action() {
    UIDisplayASCIISymbols = DisplayASCIISymbols->value();
}

void WinPreferences::DisplayBibleVerses_Action() {
    setDependants("WinPreferences.DisplayBibleVerses.Action", DisplayBibleVerses,
                  {OldTestament, NewTestament}, UIDisplayBibleVerses);
}

void WinPreferences::OldTestament_Action() {
    UIOldTestament = OldTestament->value();
}

void WinPreferences::NewTestament_Action() {
    UINewTestament = NewTestament->value();
}

void WinPreferences::DisplayCityNames_Action() {
    setDependants("WinPreferences.DisplayCityNames.Action", DisplayCityNames,
                  {DisplayCityNamesCountry}, UIDisplayCityNames);
}

void WinPreferences::DisplayPeoplesNames_Action() {
    UIDisplayPeoplesNames = DisplayPeoplesNames->value();
}

// A pop-up's mirror takes the shown text, not the row index, just as the settings file does.
void WinPreferences::DisplayCityNamesCountry_Change() {
    UIDisplayCityNamesCountry = DisplayCityNamesCountry->text();
}

void WinPreferences::DisplayStateNames_Action() {
    setDependants("WinPreferences.DisplayStateNames.Action", DisplayStateNames,
                  {DisplayStateNamesCountry}, UIDisplayStateNames);
}

void WinPreferences::DisplayStateNamesCountry_Change() {
    UIDisplayStateNamesCountry = DisplayStateNamesCountry->text();
}

void WinPreferences::DisplayCountryNames_Action() {
    UIDisplayCountryNames = DisplayCountryNames->value();
}

void WinPreferences::ForeignLanguageWords_Action() {
    setDependants("WinPreferences.ForeignLanguageWords.Action", ForeignLanguageWords,
                  {ForeignLanguageWordsDictionary}, UIForeignLanguageWords);
}

void WinPreferences::ForeignLanguageWordsDictionary_Change() {
    UIForeignLanguageWordsDictionary = ForeignLanguageWordsDictionary->text();
}
