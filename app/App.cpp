#include "app/App.h"

#include "app/WebSite.h"
#include "app/WinAbout.h"
#include "framework/CheckBox.h"
#include "framework/FolderItem.h"
#include "framework/Guard.h"
#include "framework/Sound.h"
#include "framework/WebBrowser.h"
#include "framework/Window.h"
#include "play/Bopplet.h"
#include "services/Catalogue.h"
#include "services/ReferenceDatabases.h"
#include "services/Session.h"
#include "services/SessionVariables.h"
#include "services/SpecialFolders.h"
#include "settings/SettingsFileLocation.h"
#include "settings/SettingsReader.h"
#include "settings/SettingsWriter.h"
#include "settings/WinPreferences.h"
#include "update/FeedAddress.h"
#include "update/UpdaterEngine.h"

#include <QCoreApplication>
#include <QLabel>

#include <utility>

namespace {

framework::Location appLocation(const char* name) {
    return framework::Location::method(QStringLiteral("App"), QString::fromLatin1(name));
}

// Runs a menu command under the catch-all; a failure makes the command answer false.
template <class Body> bool menuCommand(const char* itemName, bool result, Body&& body) {
    return framework::guarded(appLocation(itemName), [&] {
        body();
        return result;
    });
}

// The commands' sounds follow the Play Sounds box itself, not its mirror.
bool soundsAreOn() {
    return WinPreferences::instance().PlaySounds->value();
}

void playFloopWhenSoundsAreOn() {
    if (soundsAreOn())
        catalogue::Floop()->play();
}

} // namespace

App::App() = default;

App& App::instance() {
    auto* app = dynamic_cast<App*>(framework::Application::current());
    if (!app)
        throw framework::NilObjectException(
            QStringLiteral("the application object does not exist"));
    return *app;
}

void App::eventOpen() {
    // One catch-all for the whole sequence: a failure that escapes a step ends it there. The
    // service steps and getPreferences report their own failures, so the sequence goes on past
    // them. Qt draws antialiased everywhere, so there is no renderer to switch on first.
    framework::guarded(appLocation("Open"), [this] {
        // The later steps take the name from here: the databases, the settings folder, the feed.
        Session::applicationName = QCoreApplication::applicationName();
        const std::pair<OpenStep, std::function<void()>> steps[] = {
            {OpenStep::SetSessionVariables, commonWE::doSetSessionVariables},
            {OpenStep::SpecialFolders, commonWE::doSpecialFolders},
            {OpenStep::LinkToDatabases, common::doLinkToDatabases},
            {OpenStep::HidePreferences, [] { WinPreferences::instance().hide(); }},
            // The first reference makes the play window, full screen.
            {OpenStep::ShowPlayWindow, [] { Bopplet::instance().showWindow(); }},
            // After the play window is up, so a saved black background turns it black.
            {OpenStep::GetPreferences, [this] { getPreferences(); }},
            // The empty name makes the engine take the executable's name.
            {OpenStep::InitUpdater,
             [] { UpdaterEngine::Init(update::feedAddress(Session::applicationName), QString()); }},
        };
        for (const auto& [step, run] : steps) {
            if (onOpenStep)
                onOpenStep(step);
            run();
        }
    });
}

bool App::HelpAboutBoppletX_Action() {
    return menuCommand("HelpAboutBoppletX", false, [] {
        // An open about window comes forward as it is; only a new one builds its texts.
        WinAbout::instance().showWindow();
        playFloopWhenSoundsAreOn();
    });
}

bool App::FileRotate_Action() {
    return menuCommand("FileRotate", false,
                       [this] { toggleAndSave(&WinPreferences::RotateLetters); });
}

bool App::FileSound_Action() {
    return menuCommand("FileSound", false, [this] { toggleAndSave(&WinPreferences::PlaySounds); });
}

bool App::FileWipeClean_Action() {
    return menuCommand("FileWipeClean", false, [this] { doWipeClean(); });
}

bool App::FileQuit_Action() {
    // A second Quit during the goodbye changes nothing: that wait ends in the quit already.
    if (m_goodbyeWait.isWaiting())
        return false;
    bool waitsForGoodbye = false;
    framework::SharedHandle<framework::Sound> goodbye;
    framework::guarded(appLocation("FileQuit"), [&] {
        if (!soundsAreOn())
            return;
        waitsForGoodbye = true;
        goodbye = catalogue::GoodByeSound();
        goodbye->play();
    });
    if (!waitsForGoodbye) {
        quit(0);
        return false;
    }
    // Quit always quits. A goodbye that is missing or would not play has been reported; the
    // program then ends at the first look, as after a sound, with the report on screen meanwhile.
    // Nothing is saved on the way.
    const int lengthMs = goodbye ? goodbye->lengthMs() : 0;
    m_goodbyeWait.start([goodbye] { return goodbye && goodbye->isPlaying(); }, lengthMs,
                        [this] { quit(0); });
    return false;
}

bool App::FileKeyboard_Action() {
    return menuCommand("FileKeyboard", false,
                       [this] { toggleAndSave(&WinPreferences::ActualLetters); });
}

bool App::HelpMinimize_Action() {
    return menuCommand("HelpMinimize", true, [] {
        framework::Window* front = framework::Window::frontWindow();
        if (front && front->isVisible())
            front->minimise();
    });
}

bool App::HelpVisitVLSWebSite_Action() {
    return menuCommand("HelpVisitVLSWebSite", true,
                       [] { framework::showUrl(app::webSiteHomePage()); });
}

bool App::HelpCheckforUpdates_Action() {
    return menuCommand("HelpCheckforUpdates", true, [] { UpdaterEngine::CheckForUpdates(); });
}

bool App::FileBlackBackground_Action() {
    return menuCommand("FileBlackBackground", true, [this] {
        framework::CheckBox& box = *framework::Ref(WinPreferences::instance().BlackBackground);
        box.setValue(!box.value());
        // Reports its own failures, so the settings are saved all the same.
        doBlackBackground(box.value());
        writePreferences();
    });
}

bool App::HelpPreferences_Action() {
    return menuCommand("HelpPreferences", true, [] { WinPreferences::instance().showWindow(); });
}

void App::toggleAndSave(framework::CheckBox* WinPreferences::*box) {
    // The box's change handler brings its mirror along.
    framework::CheckBox& checkBox = *framework::Ref(WinPreferences::instance().*box);
    checkBox.setValue(!checkBox.value());
    writePreferences();
}

void App::getPreferences() {
    framework::guarded(appLocation("getPreferences"), [] {
        WinPreferences& window = WinPreferences::instance();
        window.hide();
        settings::readSettingsFile(window, settings::settingsFile());
    });
}

void App::writePreferences() {
    framework::guarded(appLocation("writePreferences"), [] {
        settings::writeSettingsFile(WinPreferences::instance(), settings::settingsFile());
    });
}

void App::doBlackBackground(bool black) {
    framework::guarded(appLocation("doBlackBackground"), [black] {
        Bopplet& play = Bopplet::instance();
        play.setHasBackColor(black);
        play.setBackColor(black ? QColor(Qt::black) : QColor(Qt::white));
        if (!black) {
            play.hide();
            play.showWindow();
        }
        playFloopWhenSoundsAreOn();
    });
}

void App::doWipeClean() {
    framework::guarded(appLocation("doWipeClean"), [] {
        Bopplet& play = Bopplet::instance();
        play.refresh(true);
        play.showWindow();
        playFloopWhenSoundsAreOn();
    });
}

void App::setCommandKeysVisible(bool visible) {
    Bopplet::instance().CommandKeys->setVisible(visible);
}
