#include "app/Startup.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "framework/FontConfiguration.h"
#include "framework/Guard.h"
#include "framework/SingleInstance.h"
#include "services/Catalogue.h"
#include "services/FailureReporting.h"
#include "services/Session.h"
#include "settings/WinPreferences.h"
#include "update/UpdaterEngine.h"

#include <QApplication>
#include <QLoggingCategory>

#include <cstdlib>
#include <exception>
#include <optional>
#include <thread>

namespace {

Q_LOGGING_CATEGORY(startupLog, "app.startup", QtWarningMsg)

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
    // Set once, here; the preferences store and the maker's folder read them from Qt.
    QCoreApplication::setOrganizationName(QStringLiteral("Varnlow Software"));
    QCoreApplication::setApplicationName(QStringLiteral("Bopplet"));
    // Each window carries its menu bar inside it, as the windows' layouts expect (the play window
    // hides its own). A desktop's global menu would also have Qt ask the session bus for one,
    // and wait for the answer, when the first window is made on the way to the play window.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    std::optional<QApplication> runtime;
    if (!QCoreApplication::instance()) {
        if (!hasDisplay()) {
            qCCritical(startupLog).noquote()
                << QCoreApplication::applicationName()
                << "needs a graphical display, and none is available (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set).";
            return EXIT_FAILURE;
        }
        // Read while Qt loads its platform plugin and connects to the display.
        std::jthread fonts = framework::readFontConfiguration();
        runtime.emplace(argc, argv);
        fonts.join();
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
    return EXIT_FAILURE;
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
    namespace names = menuItemNames;
    const std::pair<const char*, bool (App::*)()> bindings[] = {
        {names::HelpAboutBoppletX, &App::HelpAboutBoppletX_Action},
        {names::FileRotate, &App::FileRotate_Action},
        {names::FileSound, &App::FileSound_Action},
        {names::FileWipeClean, &App::FileWipeClean_Action},
        {names::FileQuit, &App::FileQuit_Action},
        {names::FileKeyboard, &App::FileKeyboard_Action},
        {names::HelpMinimize, &App::HelpMinimize_Action},
        {names::HelpVisitVLSWebSite, &App::HelpVisitVLSWebSite_Action},
        {names::HelpCheckforUpdates, &App::HelpCheckforUpdates_Action},
        {names::FileBlackBackground, &App::FileBlackBackground_Action},
        {names::HelpPreferences, &App::HelpPreferences_Action},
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
    // The preferences window is the default window; the reference is dropped at once. The Open
    // sequence has made the window already, unless it failed before it got there.
    WinPreferences::instance();
}

void Startup::finalize() {
    step(Step::Finalize);
    // Windows first: one may still hold a sound of the catalogue or use the globals as it goes.
    framework::SingleInstances::releaseAll();
    catalogue::release();
    Session::release();
    UpdaterEngine::release();
    m_app.reset();
}
