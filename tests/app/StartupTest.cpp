/*
 * Checks the start-up sequence by running a fresh Startup as main() would, with its event loop
 * swapped for a lambda that records the program's state and returns at once. runStartup records
 * each Step through onStep into Observed and lets a test add per-step behaviour, such as a throw,
 * after the step is recorded. Because finalisation clears the globals once run returns, anything
 * the tests compare about the running program is captured inside that loop. The tests cover step
 * order, the names given to Qt, what finalisation releases and in what order, the letter cycle at
 * each launch, and the exit code on failure.
 */
#include "app/Startup.h"

#include "RunAsProgram.h"

#include "app/App.h"
#include "framework/SingleInstance.h"
#include "framework/SpecialFolder.h"
#include "framework/Window.h"
#include "play/Bopplet.h"
#include "services/Catalogue.h"
#include "services/Session.h"
#include "settings/WinPreferences.h"
#include "support/ApplicationNames.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <vector>

using Step = Startup::Step;

namespace {

// Snapshots taken inside the replaced event loop. They are the only view of the running program,
// since after run returns the preferences window, the App object and the session name have been
// released.
struct Observed {
    std::vector<Step> steps;
    bool preferencesHiddenInLoop = false;
    int windowsInLoop = 0;
    int letterInLoop = 0;
    QString nameInLoop;
};

int runStartup(Observed& observed, const std::function<void(Step)>& alsoOnStep = {}) {
    Startup startup;
    startup.onStep = [&](Step step) {
        observed.steps.push_back(step);
        // The extra hook runs after the step is pushed, so a step that throws is still the last
        // one it recorded before Finalize.
        if (alsoOnStep)
            alsoOnStep(step);
    };
    startup.eventLoop = [&] {
        observed.preferencesHiddenInLoop =
            WinPreferences::exists() && !WinPreferences::instance().isVisible();
        observed.windowsInLoop = 0;
        // Counts every top-level preferences window, so a value of 1 also rules out a second one
        // made by a later step.
        for (QWidget* widget : QApplication::topLevelWidgets())
            observed.windowsInLoop += qobject_cast<WinPreferences*>(widget) ? 1 : 0;
        observed.letterInLoop = App::instance().LastLetter;
        observed.nameInLoop = Session::applicationName;
        // This return value stands in for the event loop's exit code and becomes run's result when
        // nothing fails.
        return 0;
    };
    return runAsProgram(startup);
}

} // namespace

TEST(Startup, RunsItsStepsInOrderAndOpensBeforeTheEventLoop) {
    Observed observed;
    EXPECT_EQ(runStartup(observed), 0);
    // The steps that do work come once each, in the order their work needs: the application
    // object before its menu handlers, both before the Open event's default window, all of it
    // before the event loop, and the finalisation last.
    const std::vector<Step> working = {Step::NewAppInstance, Step::ApplicationAddMenuHandlers,
                                       Step::MakeDefaultView, Step::EventLoop, Step::Finalize};
    // Keeps only the working steps, so other steps may come between them any number of times. Each
    // working step must still appear exactly once and in this order, because seen must equal
    // working.
    std::vector<Step> seen;
    std::copy_if(observed.steps.begin(), observed.steps.end(), std::back_inserter(seen),
                 [&](Step step) { return std::ranges::count(working, step) > 0; });
    EXPECT_EQ(seen, working);
    EXPECT_EQ(observed.nameInLoop, QStringLiteral("Bopplet"));
    EXPECT_TRUE(observed.preferencesHiddenInLoop);
    EXPECT_EQ(observed.windowsInLoop, 1);
    EXPECT_EQ(observed.letterInLoop, 48);
}

TEST(Startup, NamesTheOrganisationAndTheApplicationForEveryPartThatReadsThem) {
    // Starts from a blank organisation and a different application name, so the checks below can
    // only pass if start-up itself sets both.
    const testing_support::ApplicationNames before(QString(), QStringLiteral("app_tests"));
    Observed observed;
    runStartup(observed);
    EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("Varnlow Software"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Bopplet"));
    EXPECT_EQ(observed.nameInLoop, QStringLiteral("Bopplet"));
}

TEST(Startup, FinalisationReleasesTheGlobalsAndTheApplicationObject) {
    Observed observed;
    runStartup(observed);
    EXPECT_TRUE(Session::applicationName.isEmpty());
    EXPECT_TRUE(Session::SQLHost.isEmpty());
    EXPECT_FALSE(WinPreferences::exists());
    // Once released, App::instance() throws rather than answering a stale object.
    EXPECT_THROW(App::instance(), framework::NilObjectException);
}

// The second launch must again see 48 even though the first left LastLetter at 66. That shows each
// launch restarts the cycle instead of carrying it over.
TEST(Startup, EveryLaunchStartsTheLetterCycleAtZero) {
    Bopplet::traceTexts(true);
    for (int launch = 0; launch < 2; ++launch) {
        Startup startup;
        startup.eventLoop = [] {
            EXPECT_EQ(App::instance().LastLetter, 48);
            // Set to 60, one drawn letter comes out as "A" and moves LastLetter to 66.
            App::instance().LastLetter = 60;
            // The play window's letters follow the application's cycle.
            Bopplet::instance().DrawLetter(QString(), 300, 200);
            EXPECT_EQ(Bopplet::instance().textTrace().shape->text(), QStringLiteral("A"));
            EXPECT_EQ(App::instance().LastLetter, 66);
            return 0;
        };
        runAsProgram(startup);
    }
}

TEST(Startup, AnUnhandledFailureEndsTheProgramWithAFailingExitCodeAfterFinalisation) {
    Observed observed;
    // Throws at MakeDefaultView. run must still reach Finalize, return nonzero, and never run the
    // event loop.
    const int exitCode = runStartup(observed, [](Step step) {
        if (step == Step::MakeDefaultView)
            throw std::runtime_error("no default window");
    });
    EXPECT_NE(exitCode, 0);
    EXPECT_EQ(observed.steps.back(), Step::Finalize);
    EXPECT_EQ(std::count(observed.steps.begin(), observed.steps.end(), Step::EventLoop), 0);
}

// The Open sequence is what first refers to the preferences window, so that a failure in the
// window's Open event ends the sequence and is reported under "Method: App.Open".
TEST(Startup, TheOpenSequenceMakesThePreferencesWindowBeforeTheDefaultViewStep) {
    Observed observed;
    bool madeAndHidden = false;
    runStartup(observed, [&](Step step) {
        if (step == Step::LateStartup)
            madeAndHidden = WinPreferences::exists() && WinPreferences::instance().isHidden();
    });
    EXPECT_TRUE(madeAndHidden);
    EXPECT_TRUE(observed.preferencesHiddenInLoop);
    EXPECT_EQ(observed.windowsInLoop, 1);
}

namespace {

// A window that, like the play window with its last sound, still uses the catalogue and the
// program's globals when it is released.
class LateWindow final : public framework::Window, public framework::SingleInstance<LateWindow> {
    // Gives SingleInstance access to the private constructor, so instances come only through
    // instance().
    friend class framework::SingleInstance<LateWindow>;

public:
    static inline QString nameAtRelease;
    static inline bool soundAtRelease = false;
    ~LateWindow() override {
        nameAtRelease = Session::applicationName;
        try {
            // Any throw from the catalogue at release counts as no sound, so the destructor itself
            // never throws.
            soundAtRelease = !catalogue::GoodByeSound().isNil();
        } catch (...) {
            soundAtRelease = false;
        }
    }

private:
    LateWindow() = default;
};

} // namespace

TEST(Startup, FinalisationReleasesTheWindowsBeforeTheCatalogueAndTheGlobals) {
    // The program as built, with its resources.
    framework::SpecialFolder::setExecutablePath(QFileInfo(QStringLiteral(BOPPLET_RESOURCES_DIR))
                                                    .dir()
                                                    .filePath(QStringLiteral("bin/Bopplet")));
    // These statics persist across tests, so they are reset before this run.
    LateWindow::nameAtRelease.clear();
    LateWindow::soundAtRelease = false;
    Startup startup;
    startup.eventLoop = [] {
        LateWindow::instance();
        // Exit code 1 if the sound failed to load, so the expected 0 below also proves the
        // catalogue was working during the loop.
        return catalogue::GoodByeSound().isNil() ? 1 : 0;
    };
    EXPECT_EQ(runAsProgram(startup), 0);
    EXPECT_FALSE(LateWindow::exists());
    // Seeing the name and the sound in the destructor shows that finalisation released this window
    // while the globals and the catalogue were still alive.
    EXPECT_EQ(LateWindow::nameAtRelease, QStringLiteral("Bopplet"));
    EXPECT_TRUE(LateWindow::soundAtRelease);
}
