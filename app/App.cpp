#include "app/App.h"

#include "framework/Guard.h"
#include "services/Session.h"
#include "services/SessionVariables.h"
#include "settings/WinPreferences.h"
#include "update/FeedAddress.h"
#include "update/UpdaterEngine.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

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
    framework::guarded(appLocation("Open"), [] {
        Session::applicationName = QCoreApplication::applicationName();
        commonWE::doSetSessionVariables();
        WinPreferences::instance().hide();
        UpdaterEngine::Init(update::feedAddress(Session::applicationName), QString());
    });
}

bool App::_HelpAboutBoppletX_Action() {
    return menuCommand("HelpAboutBoppletX", false, [] {});
}

bool App::_FileRotate_Action() {
    return menuCommand("FileRotate", false, [] {});
}

bool App::_FileSound_Action() {
    return menuCommand("FileSound", false, [] {});
}

bool App::_FileWipeClean_Action() {
    return menuCommand("FileWipeClean", false, [] {});
}

bool App::_FileQuit_Action() {
    return menuCommand("FileQuit", false, [this] { quit(0); });
}

bool App::_FileKeyboard_Action() {
    return menuCommand("FileKeyboard", false, [] {});
}

bool App::_HelpMinimize_Action() {
    return menuCommand("HelpMinimize", true, [] {
        QWidget* front = QApplication::activeWindow();
        if (front && front->isVisible())
            front->showMinimized();
    });
}

bool App::_HelpVisitVLSWebSite_Action() {
    return menuCommand("HelpVisitVLSWebSite", true, [] {});
}

bool App::_HelpCheckforUpdates_Action() {
    return menuCommand("HelpCheckforUpdates", true, [] { UpdaterEngine::CheckForUpdates(); });
}

bool App::_FileBlackBackground_Action() {
    return menuCommand("FileBlackBackground", true, [] {});
}

bool App::_HelpPreferences_Action() {
    return menuCommand("HelpPreferences", true, [] { WinPreferences::instance().showWindow(); });
}
