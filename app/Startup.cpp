#include "app/Startup.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "framework/Guard.h"
#include "framework/SingleInstance.h"
#include "services/Catalogue.h"
#include "services/FailureReporting.h"
#include "services/Session.h"
#include "settings/WinPreferences.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

namespace {

bool hasDisplay() {
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

} // namespace

Startup::Startup() = default;

Startup::~Startup() = default;

void Startup::step(Step entered) {
    if (onStep)
        onStep(entered);
}

int Startup::run(int& argc, char** argv) {
    std::optional<QApplication> runtime;
    if (!QCoreApplication::instance()) {
        if (!hasDisplay()) {
            std::fputs("Bopplet needs a graphical display, and none is available "
                       "(neither DISPLAY nor WAYLAND_DISPLAY is set).\n",
                       stderr);
            return EXIT_FAILURE;
        }
        runtime.emplace(argc, argv);
    }
    // Every program-wide global already holds its constant initial value.
    step(Step::Initialize);
    const int exitCode = runMain();
    finalize();
    return exitCode;
}

int Startup::runMain() {
    step(Step::Main);
    commonWE::installFailureReporter();
    try {
        earlyStartup();
        m_app->initialise([this] { lateStartup(); });
        step(Step::EventLoop);
        return eventLoop ? eventLoop() : m_app->exec();
    } catch (...) {
        framework::reportUnhandled("start-up", std::current_exception());
    }
    return EXIT_SUCCESS;
}

void Startup::earlyStartup() {
    step(Step::EarlyStartup);
    // Library functions are linked directly; there is no table of entry points to fill.
    step(Step::InitPluginEntrypoints);
    // The program declares no document types.
    step(Step::InitFileTypes);
    newAppInstance();
    applicationAddMenuHandlers();
}

void Startup::newAppInstance() {
    step(Step::NewAppInstance);
    m_app = std::make_unique<App>();
    m_app->setVersion(BOPPLET_VERSION_MAJOR, BOPPLET_VERSION_MINOR, BOPPLET_VERSION_PATCH);
    m_app->setMenuBar(&MenuBar1::instance());
}

void Startup::applicationAddMenuHandlers() {
    step(Step::ApplicationAddMenuHandlers);
    App& app = *m_app;
    const std::pair<const char*, bool (App::*)()> bindings[] = {
        {"HelpAboutBoppletX", &App::_HelpAboutBoppletX_Action},
        {"FileRotate", &App::_FileRotate_Action},
        {"FileSound", &App::_FileSound_Action},
        {"FileWipeClean", &App::_FileWipeClean_Action},
        {"FileQuit", &App::_FileQuit_Action},
        {"FileKeyboard", &App::_FileKeyboard_Action},
        {"HelpMinimize", &App::_HelpMinimize_Action},
        {"HelpVisitVLSWebSite", &App::_HelpVisitVLSWebSite_Action},
        {"HelpCheckforUpdates", &App::_HelpCheckforUpdates_Action},
        {"FileBlackBackground", &App::_FileBlackBackground_Action},
        {"HelpPreferences", &App::_HelpPreferences_Action},
    };
    // The method is captured by copy under a name of its own: clang 14 cannot capture a
    // structured binding.
    for (const auto& [itemName, handler] : bindings)
        app.addMenuHandler(QString::fromLatin1(itemName),
                           [&app, method = handler] { return (app.*method)(); });
}

void Startup::lateStartup() {
    step(Step::LateStartup);
    step(Step::MakeDefaultView);
    // The preferences window is the default window; the reference is dropped at once.
    WinPreferences::instance();
}

void Startup::finalize() {
    step(Step::Finalize);
    catalogue::release();
    framework::SingleInstances::releaseAll();
    Session::release();
    m_app.reset();
}
