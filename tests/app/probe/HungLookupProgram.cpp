// The program as main() runs it, at a second start whose lookup of the update feed's host never
// answers. As soon as its event loop runs it quits as Ctrl+Q does, and it says on its standard
// output when the lookup began, when the event loop ran and when the goodbye wait was over, so
// that a test can see how long the process lives after that. Its home folder is
// BOPPLET_PROBE_HOME, which the test may give two runs at once.
#include "app/App.h"
#include "app/Startup.h"
#include "framework/NameResolution.h"
#include "framework/SpecialFolder.h"
#include "support/TemporaryHome.h"
#include "update/UpdaterEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const QString home = qEnvironmentVariable("BOPPLET_PROBE_HOME");
    if (home.isEmpty())
        return 2;
    testing_support::useTemporaryHome(home);
    framework::SpecialFolder::setExecutablePath(QFileInfo(QStringLiteral(BOPPLET_RESOURCES_DIR))
                                                    .dir()
                                                    .filePath(QStringLiteral("bin/Bopplet")));
    // The names that start-up gives Qt, for the store that holds the second-start flag.
    QCoreApplication::setOrganizationName(QStringLiteral("Varnlow Software"));
    QCoreApplication::setApplicationName(QStringLiteral("Bopplet"));
    UpdaterEngine::setSecondLaunchFlag(true);
    framework::setBlockingNameLookup([](const QString& hostName) -> QStringList {
        say(QStringLiteral("lookup ") + hostName);
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    });
    Startup startup;
    startup.onStep = [](Startup::Step step) {
        if (step == Startup::Step::ApplicationAddMenuHandlers) {
            App::instance().setQuitter([](int exitCode) {
                say(QStringLiteral("quit"));
                QCoreApplication::exit(exitCode);
            });
        }
        if (step == Startup::Step::EventLoop) {
            QTimer::singleShot(0, [] {
                say(QStringLiteral("running"));
                App::instance().FileQuit_Action();
            });
        }
    };
    return startup.run(argc, argv);
}
