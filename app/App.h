#pragma once

#include "app/GoodbyeWait.h"
#include "framework/Application.h"
#include "play/PlayHost.h"
#include "settings/PreferencesHost.h"

#include <cstdint>
#include <functional>

class WinPreferences;

namespace framework {
class CheckBox;
}

// The single application object: the Open sequence, the menu-command handlers, the letter cycle
// and what the preferences window asks of it. Startup creates it; every part of the program
// reaches it through App::instance().
class App final : public framework::Application,
                  public settings::PreferencesHost,
                  public play::PlayHost {
    Q_OBJECT
public:
    App();

    // Throws NilObjectException before start-up has created the application object.
    static App& instance();

    // Character code of the next letter of the letter cycle; every launch starts at "0".
    std::int32_t LastLetter = 48;
    std::int32_t& lastLetter() override { return LastLetter; }

    // The menu-command handlers, under their commands' handler names less the leading underscore,
    // which C++ reserves.
    bool HelpAboutBoppletX_Action();
    bool FileRotate_Action();
    bool FileSound_Action();
    bool FileWipeClean_Action();
    bool FileQuit_Action();
    bool FileKeyboard_Action();
    bool HelpMinimize_Action();
    bool HelpVisitVLSWebSite_Action();
    bool HelpCheckforUpdates_Action();
    bool FileBlackBackground_Action();
    bool HelpPreferences_Action();

    // These four run under the catch-all and report a failure with their own location.
    void getPreferences();
    void writePreferences() override;
    void doBlackBackground(bool black) override;
    void doWipeClean() override;

    void setCommandKeysVisible(bool visible) override;

    // The steps of the Open sequence, in their order.
    enum class OpenStep {
        SetSessionVariables,
        SpecialFolders,
        LinkToDatabases,
        HidePreferences,
        ShowPlayWindow,
        GetPreferences,
        InitUpdater,
    };
    // Tests watch each step of the Open sequence as it begins.
    std::function<void(OpenStep)> onOpenStep;

    // The Quit command's wait for its goodbye sound; tests shorten it.
    GoodbyeWait& goodbyeWait() { return m_goodbyeWait; }

protected:
    void eventOpen() override;

private:
    // Flips the box, as a click would, then saves every setting.
    void toggleAndSave(framework::CheckBox* WinPreferences::*box);

    GoodbyeWait m_goodbyeWait;
};
