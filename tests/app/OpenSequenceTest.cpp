/*
 * Runs the program's real start-up through Startup and runAsProgram, to check App's open sequence
 * from end to end. start adds a hook at the ApplicationAddMenuHandlers step that sets
 * App::onOpenStep, so a test can record each OpenStep or throw at one of them. It also replaces
 * the event loop with a function whose return value becomes the exit code. saveSettings writes a
 * settings file with a black background and letters off, so a black play window shows that
 * start-up read the file. The tests check the order of the steps and what each one finds ready,
 * recovery from a missing database or data folder, ending the program from the messages window,
 * and how shortcuts, keys and clicks reach the play window.
 */
#include "app/App.h"
#include "app/Startup.h"
#include "app/WinAbout.h"

#include "RunAsProgram.h"

#include "framework/Canvas.h"
#include "framework/CheckBox.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/SpecialFolder.h"
#include "play/Bopplet.h"
#include "services/FailureReporting.h"
#include "services/MessagesWindow.h"
#include "services/Session.h"
#include "services/WinErrors.h"
#include "settings/SettingsWriter.h"
#include "settings/WinPreferences.h"
#include "support/Fixtures.h"
#include "support/LayerPixels.h"
#include "support/LogCapture.h"
#include "support/QtPrinting.h"
#include "support/ScriptedRandom.h"
#include "update/FeedAddress.h"
#include "update/UpdaterEngine.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

using OpenStep = App::OpenStep;
using testing_support::listedMessages;

namespace {

// The settings folder lies under XDG_DATA_HOME; one start-up case points this variable at a plain
// file.
QString dataFolder() {
    return qEnvironmentVariable("XDG_DATA_HOME");
}

// Saves settings with a black background and no letters, as an earlier run would have.
void saveSettings() {
    // The window is released after the file is written, so start-up builds a fresh one that can
    // only get these values from the file.
    WinPreferences& window = WinPreferences::instance();
    window.BlackBackground->setValue(true);
    window.DisplayLetters->setValue(false);
    const QString folder = dataFolder() + QStringLiteral("/Varnlow Software/Bopplet");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The file is written directly with the settings writer, so no App is needed to save it.
    settings::writeSettingsFile(window,
                                framework::FolderItem(folder + QStringLiteral("/VLS.pref")));
    WinPreferences::release();
}

// Both helpers check exists() before instance(), so they answer false while no play window has
// been made.
bool playWindowIsUp() {
    return Bopplet::exists() && Bopplet::instance().isVisible() &&
           Bopplet::instance().isFullScreen();
}

bool playWindowIsBlack() {
    return Bopplet::exists() && Bopplet::instance().hasBackColor() &&
           Bopplet::instance().backColor() == QColor(Qt::black);
}

class OpenSequenceTest : public ::testing::Test {
protected:
    // The failure reporter is installed and the messages cleared before each test, so
    // listedMessages shows only this run's reports.
    void SetUp() override {
        commonWE::installFailureReporter();
        testing_support::clearMessages();
        // The program as built, with its resources and databases.
        framework::SpecialFolder::setExecutablePath(QFileInfo(QStringLiteral(BOPPLET_RESOURCES_DIR))
                                                        .dir()
                                                        .filePath(QStringLiteral("bin/Bopplet")));
    }

    // Runs the real start-up; inLoop stands in for the event loop and answers the exit code.
    static int start(const std::function<void(OpenStep)>& onOpenStep,
                     const std::function<int()>& inLoop) {
        // A fresh Startup on every call, so each case in a loop runs the whole start-up again.
        Startup startup;
        // onOpenStep is set at the ApplicationAddMenuHandlers step. The steps recorded below show
        // that it is already in place before the open sequence's first step.
        startup.onStep = [&](Startup::Step step) {
            if (step == Startup::Step::ApplicationAddMenuHandlers)
                App::instance().onOpenStep = onOpenStep;
        };
        // This function stands in for the event loop. Its return value is the exit code that
        // runAsProgram hands back, as the messages-window test checks.
        startup.eventLoop = inLoop;
        return runAsProgram(startup);
    }
};

} // namespace

TEST_F(OpenSequenceTest, RunsItsStepsInOrderAndStartsTheUpdateEngineLastWithTheFeedAddress) {
    saveSettings();
    // steps records the order. readyForStep records, for each step, whether what it needs was
    // already done.
    std::vector<OpenStep> steps;
    std::vector<bool> readyForStep;
    start(
        [&](OpenStep step) {
            steps.push_back(step);
            // What each step finds done by the steps before it.
            switch (step) {
            case OpenStep::SetSessionVariables:
                readyForStep.push_back(Session::applicationName == QStringLiteral("Bopplet"));
                break;
            case OpenStep::SpecialFolders:
                readyForStep.push_back(Session::SQLPort == 3306);
                break;
            case OpenStep::LinkToDatabases:
                readyForStep.push_back(!Session::SpecialFolderDatabases.isNil() &&
                                       !Session::SpecialFolderResources.isNil());
                break;
            case OpenStep::HidePreferences:
                readyForStep.push_back(!Session::myCensus.isNil() && !Session::myBibleDB.isNil());
                break;
            case OpenStep::ShowPlayWindow:
                readyForStep.push_back(WinPreferences::exists() &&
                                       WinPreferences::instance().isHidden() && !Bopplet::exists());
                break;
            case OpenStep::GetPreferences:
                // At GetPreferences the play window is up but not yet black, so the saved
                // background is applied by this step and not by an earlier one.
                readyForStep.push_back(playWindowIsUp() && !playWindowIsBlack());
                break;
            case OpenStep::InitUpdater:
                // The engine's URL is still empty when InitUpdater begins, so only that step sets
                // it.
                readyForStep.push_back(playWindowIsBlack() && UpdaterEngine::URL.isEmpty());
                break;
            }
        },
        [] {
            // These checks run after the whole open sequence, at the point where the real event
            // loop would start.
            EXPECT_TRUE(playWindowIsUp());
            EXPECT_TRUE(playWindowIsBlack());
            EXPECT_FALSE(WinPreferences::instance().UIDisplayLetters);
            EXPECT_TRUE(WinPreferences::instance().isHidden());
            EXPECT_EQ(WinPreferences::instance().windowHandle(), nullptr)
                << "the preferences window was put on screen only to be hidden";
            int visibleWindows = 0;
            // Counting the visible top-level widgets shows that the play window is the only one on
            // screen.
            for (const QWidget* window : QApplication::topLevelWidgets())
                visibleWindows += window->isVisible() ? 1 : 0;
            EXPECT_EQ(visibleWindows, 1);
            EXPECT_EQ(UpdaterEngine::URL, update::feedAddress(QStringLiteral("Bopplet")));
            EXPECT_TRUE(UpdaterEngine::URL.startsWith(QStringLiteral("https://")));
            EXPECT_TRUE(
                UpdaterEngine::URL.endsWith(QStringLiteral("/Updates/Bopplet/appcast.xml")));
            // Handed the empty name, the engine takes the executable's.
            EXPECT_EQ(UpdaterEngine::appname,
                      QFileInfo(App::instance().executablePath()).fileName());
            return 0;
        });
    const std::vector<OpenStep> expected = {
        OpenStep::SetSessionVariables, OpenStep::SpecialFolders, OpenStep::LinkToDatabases,
        OpenStep::HidePreferences,     OpenStep::ShowPlayWindow, OpenStep::GetPreferences,
        OpenStep::InitUpdater,
    };
    EXPECT_EQ(steps, expected);
    // All seven entries being true means every step found what it needs already done.
    EXPECT_EQ(readyForStep, std::vector<bool>(expected.size(), true));
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(OpenSequenceTest, AMissingDatabaseOrFolderIsReportedAndStartUpStillCompletes) {
    // A temporary folder gives each case somewhere to build its broken layout.
    QTemporaryDir elsewhere;
    const struct {
        const char* what;
        std::function<void()> spoil;
        QString expectedMessage;
        bool settingsRead;
    } cases[] = {
        {"no databases",
         [&] {
             // The executable path points into a tree that has bin and Resources but no databases,
             // so linking the databases fails.
             const QDir root(elsewhere.path());
             root.mkpath(QStringLiteral("Bopplet/bin"));
             root.mkpath(QStringLiteral("Bopplet/Resources"));
             framework::SpecialFolder::setExecutablePath(
                 root.filePath(QStringLiteral("Bopplet/bin/Bopplet")));
         },
         QStringLiteral("Sorry, but there was a problem finding the 'Census.data' database."),
         true},
        {"no application-data folder",
         [&] {
             // A file where the folder should be: nothing can be made inside it.
             const QString blocked = elsewhere.filePath(QStringLiteral("data-is-a-file"));
             ASSERT_TRUE(testing_support::writeBytes(blocked, "x"));
             // With XDG_DATA_HOME pointing at a file, the preferences folder can be neither made
             // nor read.
             qputenv("XDG_DATA_HOME", blocked.toLocal8Bit());
         },
         QStringLiteral("There was a problem reading from the Preferences folder."), false},
    };
    // Each case saves the settings first and then spoils, so settingsRead tells whether the black
    // background still came back.
    for (const auto& testCase : cases) {
        const char* what = testCase.what;
        saveSettings();
        testCase.spoil();
        testing_support::clearMessages();
        // No step hook is given: start-up must finish on its own, with the play window up and the
        // updater's address set despite the failure.
        start({}, [&] {
            EXPECT_TRUE(playWindowIsUp()) << what;
            EXPECT_EQ(playWindowIsBlack(), testCase.settingsRead) << what;
            EXPECT_FALSE(UpdaterEngine::URL.isEmpty()) << what;
            const QStringList messages = listedMessages();
            EXPECT_TRUE(messages.contains(testCase.expectedMessage))
                << what << ": " << messages.join(u'|').toStdString();
            return 0;
        });
    }
}

// When the play window cannot be made, the messages window with the report is all there is on
// screen: its keys reach the menu commands, so Ctrl+Q quits as usual, and closing it ends the
// program with a failing exit code instead of leaving it running with no window.
TEST_F(OpenSequenceTest, WhenThePlayWindowCannotBeMadeTheMessagesWindowStillEndsTheProgram) {
    const struct {
        const char* what;
        std::function<void(WinErrors&)> act;
        int exitCode;
    } cases[] = {
        {"Ctrl+Q",
         [](WinErrors& messages) { QTest::keyClick(&messages, Qt::Key_Q, Qt::ControlModifier); },
         0},
        {"the close box", [](WinErrors& messages) { messages.close(); }, EXIT_FAILURE},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        std::vector<int> quitCodes;
        const int exitCode = start(
            [](OpenStep step) {
                if (step == OpenStep::ShowPlayWindow)
                    throw framework::RuntimeException(QStringLiteral("no play window"));
            },
            [&] {
                App::instance().setQuitter([&](int code) { quitCodes.push_back(code); });
                // With sounds off, Ctrl+Q quits at once with no goodbye wait.
                WinPreferences::instance().PlaySounds->setValue(false);
                const QStringList messages = listedMessages();
                // The thrown exception's report names App.Open; other messages may be listed
                // alongside it.
                EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QString& text) {
                    return testing_support::isUnexpectedError(text,
                                                              QStringLiteral("Method: App.Open"));
                })) << messages.join(u'|').toStdString();
                EXPECT_FALSE(Bopplet::exists());
                WinErrors& window = WinErrors::instance();
                EXPECT_TRUE(window.isVisible());
                EXPECT_TRUE(window.isTheOnlyVisibleWindow());
                EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
                testCase.act(window);
                EXPECT_TRUE(testing_support::waitFor([&] { return !quitCodes.empty(); }));
                // The first recorded code becomes the exit code, or -1 if no quit ever came.
                return quitCodes.empty() ? -1 : quitCodes.front();
            });
        EXPECT_EQ(exitCode, testCase.exitCode);
        // Exactly one quit is asked for in each case.
        EXPECT_EQ(quitCodes, std::vector<int>{testCase.exitCode});
    }
}

TEST_F(OpenSequenceTest, MenuShortcutsWorkWhileThePlayWindowHidesItsMenuBar) {
    saveSettings();
    std::vector<int> quitCodes;
    start({}, [&] {
        App::instance().setQuitter([&](int exitCode) { quitCodes.push_back(exitCode); });
        Bopplet& play = Bopplet::instance();
        EXPECT_FALSE(play.isMenuBarVisible());
        play.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&play));
        QWidget* canvas = play.Canvas1;
        {
            // The scripted random values fix what the A key draws within this scope.
            testing_support::ScriptedRandom script{2, 1, 100, 100, 1, 255, 0, 0, 0, 0, 0, 300, 300};
            QTest::keyClick(canvas, Qt::Key_A);
        }
        // The ink is checked on the layer image, so that Ctrl+W below has something to wipe.
        EXPECT_FALSE(testing_support::inkedArea(play.Canvas1->layer().image()).isEmpty());
        // The release of W after Ctrl+W draws nothing: its press went to the shortcut.
        QTest::keyClick(canvas, Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(testing_support::inkedArea(play.Canvas1->layer().image()).isEmpty());
        EXPECT_TRUE(play.isVisible());
        // Sounds are on: the program ends after its goodbye.
        QTest::keyClick(canvas, Qt::Key_Q, Qt::ControlModifier);
        // With sounds on, the quit waits for the goodbye, so the test polls for the recorded code.
        EXPECT_TRUE(testing_support::waitFor([&] { return !quitCodes.empty(); }));
        EXPECT_FALSE(play.isVisible());
        return 0;
    });
    // The quit command asks once, and the play window as it closes asks again: always for 0.
    EXPECT_FALSE(quitCodes.empty());
    // However many times a quit was asked for, every code must be 0.
    EXPECT_EQ(std::count(quitCodes.begin(), quitCodes.end(), 0),
              static_cast<std::ptrdiff_t>(quitCodes.size()));
}

// Until the window system makes the play window active, Qt answers none of its shortcuts, yet
// without a window manager the keys already reach it (they go to the window under the pointer).
TEST_F(OpenSequenceTest, AMenuShortcutThatReachesThePlayWindowBeforeItIsActiveRunsAndDrawsNothing) {
    saveSettings();
    start({}, [&] {
        Bopplet& play = Bopplet::instance();
        // A second window is made active so that the play window is not active, while the key
        // clicks still go straight to its canvas.
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        EXPECT_FALSE(play.isActiveWindow());
        QWidget* canvas = play.Canvas1;
        framework::CheckBox& rotate = *WinPreferences::instance().RotateLetters;
        // The box's value before the press, so the check below shows that Ctrl+R flipped it.
        const bool rotated = rotate.value();

        QTest::keyClick(canvas, Qt::Key_R, Qt::ControlModifier);
        EXPECT_NE(rotate.value(), rotated);
        QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(WinAbout::exists() && WinAbout::instance().isVisible());
        // Neither shortcut's key release drew anything on the canvas.
        EXPECT_TRUE(testing_support::inkedArea(play.Canvas1->layer().image()).isEmpty());
        return 0;
    });
}

// As a new user meets the program with every kind switched on in the preferences window: every
// key release and every click draws one object, with the shipped databases, and nothing is
// reported.
TEST_F(OpenSequenceTest, WithEveryKindOnEachKeyAndClickDrawsAnObjectAndNothingIsReported) {
    {
        // Every content box is switched on before the file is written, so the fresh window that
        // start-up reads has every kind enabled.
        WinPreferences& window = WinPreferences::instance();
        for (framework::CheckBox* box :
             {window.DisplayBibleVerses, window.DisplayPeoplesNames, window.DisplayCityNames,
              window.DisplayStateNames, window.DisplayCountryNames, window.ForeignLanguageWords,
              window.DisplayPictures, window.DisplayShapes, window.DisplayLetters,
              window.DisplayEquations, window.DisplayHTMLtags, window.DisplayASCIISymbols,
              window.DisplayMorseCode})
            box->setValue(true);
        const QString folder = dataFolder() + QStringLiteral("/Varnlow Software/Bopplet");
        ASSERT_TRUE(QDir().mkpath(folder));
        settings::writeSettingsFile(window,
                                    framework::FolderItem(folder + QStringLiteral("/VLS.pref")));
        WinPreferences::release();
    }
    // Half the objects come from key clicks and half from mouse clicks.
    constexpr int objects = 200;
    int drawn = 0;
    start({}, [&] {
        Bopplet& play = Bopplet::instance();
        play.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&play));
        // Debug output for play.objects is switched on so that the capture gets one "drew" line
        // per object.
        QLoggingCategory::setFilterRules(QStringLiteral("play.objects.debug=true"));
        const testing_support::LogCapture log;
        const Qt::Key keys[] = {Qt::Key_A,     Qt::Key_S, Qt::Key_7,   Qt::Key_Space, Qt::Key_Plus,
                                Qt::Key_Slash, Qt::Key_Q, Qt::Key_Tab, Qt::Key_Left};
        for (int object = 0; object < objects; ++object) {
            // Even steps press the next key from the list in turn; odd steps click. The modulo
            // keeps each click within 1..800 by 1..600. For example, object 1 clicks at 38,24 and
            // object 21 clicks at 778,484.
            if (object % 2 == 0)
                QTest::keyClick(play.Canvas1, keys[(object / 2) % std::size(keys)]);
            else
                QTest::mouseClick(play.Canvas1, Qt::LeftButton, {},
                                  QPoint(1 + (object * 37) % 800, 1 + (object * 23) % 600));
        }
        // The filter rules are reset so that later tests log as before.
        QLoggingCategory::setFilterRules(QString());
        // Counts the captured play.objects lines that begin with "drew".
        drawn =
            static_cast<int>(std::count_if(log.logged().begin(), log.logged().end(),
                                           [](const testing_support::LogCapture::Entry& entry) {
                                               return entry.category == "play.objects" &&
                                                      entry.text.startsWith(QStringLiteral("drew"));
                                           }));
        EXPECT_EQ(listedMessages(), QStringList());
        return 0;
    });
    // One drawn object for each key release or click, with none missed and none extra.
    EXPECT_EQ(drawn, objects);
}
