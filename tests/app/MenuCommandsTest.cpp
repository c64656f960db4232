/*
 * Tests what each App menu command does to the preferences window, the play window, the settings
 * file and the sounds. AppFixture supplies the app, the settings path, the floop checks, the
 * opened pages and the recorded quit codes. savedKeyLines reads the settings file and unscrambles
 * its key lines, so a test can look for the "Key=True" or "Key=False" line built by savedLine. The
 * switch test runs each toggle command twice and compares the file against the lines saved at the
 * start. The Quit tests cover three cases: sounds off, sounds on with the goodbye wait, and a
 * missing goodbye sound. The last two set the quitter and the GoodbyeWait timing through the app.
 */
#include "app/App.h"
#include "app/WebSite.h"

#include "AppFixture.h"
#include "framework/Canvas.h"
#include "framework/CheckBox.h"
#include "framework/Guard.h"
#include "framework/RectShape.h"
#include "framework/Sound.h"
#include "play/Bopplet.h"
#include "services/SettingsScrambler.h"
#include "settings/WinPreferences.h"
#include "support/QtPrinting.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <functional>

using testing_support::listedMessages;
using testing_support::waitFor;

namespace {

// The 28 key lines of the settings file, unscrambled; empty when there is no file.
QList<QByteArray> savedKeyLines(const QString& path) {
    // For a missing file, readBytes gives empty bytes. Splitting those gives a single empty line,
    // so the loop below adds nothing.
    const QList<QByteArray> lines = testing_support::readBytes(path).split('\n');
    QList<QByteArray> keys;
    for (qsizetype line = 1000; line < 1028 && line < lines.size(); ++line)
        keys << commonWE::getDecryptSimple(lines[line]);
    return keys;
}

QByteArray savedLine(const char* key, bool value) {
    // For example, savedLine("PlaySounds", false) gives PlaySounds=False, the form the unscrambled
    // key lines are compared against.
    return QByteArray(key) + (value ? "=True" : "=False");
}

// Full screen alone is not enough: the window must also not be minimised, and must cover exactly
// the primary screen's geometry.
bool playWindowFillsTheScreen() {
    const Bopplet& play = Bopplet::instance();
    return play.isVisible() && play.isFullScreen() && !play.isMinimized() &&
           play.geometry() == QGuiApplication::primaryScreen()->geometry();
}

class MenuCommandsTest : public AppFixture {
protected:
    static WinPreferences& preferences() { return WinPreferences::instance(); }
    // Asks the catalogue's goodbye sound whether it is still playing.
    bool goodbyePlays() const { return catalogue::GoodByeSound()->isPlaying(); }

    // Preferences is hidden first so the play window comes to the front; the switch and wipe tests
    // need it on screen.
    void showPlayWindow() {
        preferences().hide();
        Bopplet::instance().showWindow();
    }
};

} // namespace

TEST_F(MenuCommandsTest, EachSwitchFlipsItsBoxAndMirrorAndSavesAndASecondPressRestoresAll) {
    const struct {
        const char* key;
        std::function<bool(App&)> command;
        // Member pointers let one loop reach each switch's box on the shared window, and its
        // mirror bool where the switch has one.
        framework::CheckBox* WinPreferences::*box;
        bool WinPreferences::*mirror;
        // The value the command returns; Black Background is the only switch that answers true.
        bool result;
    } switches[] = {
        {"PlaySounds", &App::FileSound_Action, &WinPreferences::PlaySounds,
         &WinPreferences::UIPlaySounds, false},
        {"RotateLetters", &App::FileRotate_Action, &WinPreferences::RotateLetters,
         &WinPreferences::UIRotateLetters, false},
        {"ActualLetters", &App::FileKeyboard_Action, &WinPreferences::ActualLetters,
         &WinPreferences::UIActualLetters, false},
        {"BlackBackground", &App::FileBlackBackground_Action, &WinPreferences::BlackBackground,
         nullptr, true},
    };
    showPlayWindow();
    // The Keyboard command works on its box also while Display Letters has it disabled.
    preferences().DisplayLetters->setValue(false);
    // The file saved here is the baseline. After two presses of a switch, every key line must
    // match it again.
    m_app.writePreferences();
    const QList<QByteArray> before = savedKeyLines(settingsPath());
    ASSERT_EQ(before.size(), 28);
    for (const auto& [key, command, box, mirror, result] : switches) {
        SCOPED_TRACE(key);
        // The original value is read for each switch, so the first pass expects the opposite value
        // and the second pass expects the original.
        const bool original = (preferences().*box)->value();
        for (const bool expected : {!original, original}) {
            EXPECT_EQ(command(m_app), result);
            EXPECT_EQ((preferences().*box)->value(), expected);
            // Where a switch has a mirror bool, the mirror must stay equal to the box.
            if (mirror) {
                EXPECT_EQ(preferences().*mirror, expected);
            }
            EXPECT_TRUE(savedKeyLines(settingsPath()).contains(savedLine(key, expected)));
            // Black Background has no mirror. Instead it recolours the play window and leaves it
            // filling the screen.
            if (!mirror) {
                EXPECT_EQ(Bopplet::instance().hasBackColor(), expected);
                EXPECT_EQ(Bopplet::instance().backColor(),
                          expected ? QColor(Qt::black) : QColor(Qt::white));
                EXPECT_TRUE(playWindowFillsTheScreen());
            }
        }
        // After the second press, every key line, not just this switch's line, is back as saved.
        EXPECT_EQ(savedKeyLines(settingsPath()), before);
    }
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(MenuCommandsTest, TheCommandsSoundsFollowThePlaySoundsBoxNotItsMirror) {
    showPlayWindow();
    // A first run: the box shows its layout value while the mirror says otherwise.
    preferences().UIPlaySounds = false;
    const std::function<void()> commands[] = {
        [this] { m_app.FileBlackBackground_Action(); },
        [this] { m_app.FileWipeClean_Action(); },
        [this] { m_app.HelpAboutBoppletX_Action(); },
    };
    for (const auto& command : commands) {
        // Floop is stopped before each command so each check sees only that command's sound.
        stopFloop();
        command();
        EXPECT_TRUE(floopPlays());
    }
    // The reverse setup: the box is cleared and the mirror is true, so no command may play floop.
    preferences().PlaySounds->setValue(false);
    preferences().UIPlaySounds = true;
    for (const auto& command : commands) {
        stopFloop();
        command();
        EXPECT_TRUE(floopStaysSilent());
    }
}

TEST_F(MenuCommandsTest, WipeCleanClearsThePlayWindowAndBringsItInFrontOfThePreferences) {
    showPlayWindow();
    framework::RectShape square;
    square.setWidth(40);
    square.setHeight(40);
    // A 40 by 40 square drawn at 100,100 inks the canvas layer, giving Wipe Clean something to
    // clear.
    Bopplet::instance().Canvas1->drawObject(square, 100, 100);
    ASSERT_FALSE(Bopplet::instance().Canvas1->layer().inkedArea().isEmpty());
    // Preferences answers true and brings its window to the front, which is the state Wipe Clean
    // has to undo.
    EXPECT_TRUE(m_app.HelpPreferences_Action());
    EXPECT_EQ(framework::Window::frontWindow(), &preferences());
    EXPECT_TRUE(preferences().isVisible());

    // Wipe Clean answers false. The checks below show it still plays floop but writes no settings
    // file.
    EXPECT_FALSE(m_app.FileWipeClean_Action());
    EXPECT_TRUE(Bopplet::instance().Canvas1->layer().inkedArea().isEmpty());
    EXPECT_EQ(framework::Window::frontWindow(), &Bopplet::instance());
    EXPECT_TRUE(playWindowFillsTheScreen());
    EXPECT_TRUE(floopPlays());
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

TEST_F(MenuCommandsTest, MinimizeMinimisesAVisibleFrontWindowAndLeavesAHiddenOneAsItIs) {
    preferences().showWindow();
    EXPECT_TRUE(m_app.HelpMinimize_Action());
    // Minimising does not take effect at once, so the state is polled with waitFor instead of read
    // straight away.
    EXPECT_TRUE(waitFor([] { return preferences().isMinimized(); }));
    // Preferences brings it back.
    m_app.HelpPreferences_Action();
    EXPECT_FALSE(preferences().isMinimized());

    // Hidden by its OK button, the preferences window is still the front one.
    preferences().hide();
    ASSERT_EQ(framework::Window::frontWindow(), &preferences());
    // Minimize still answers true for a hidden front window, but it must neither show that window
    // nor minimise it. processEvents lets any change already queued land before the checks.
    EXPECT_TRUE(m_app.HelpMinimize_Action());
    QCoreApplication::processEvents();
    EXPECT_FALSE(preferences().isVisible());
    EXPECT_FALSE(preferences().isMinimized());
}

TEST_F(MenuCommandsTest, AMinimisedPlayWindowComesBackFullScreen) {
    showPlayWindow();
    Bopplet::instance().minimise();
    ASSERT_TRUE(waitFor([] { return Bopplet::instance().isMinimized(); }));
    // Wipe Clean brings a minimised play window back to full screen, with the same check used
    // after the other commands.
    m_app.FileWipeClean_Action();
    EXPECT_TRUE(playWindowFillsTheScreen());
}

TEST_F(MenuCommandsTest, VisitWebSiteOpensOurHttpsHomePageInTheBrowser) {
    EXPECT_TRUE(m_app.HelpVisitVLSWebSite_Action());
    // openedPages collects every address handed to the browser, so one Visit must open exactly one
    // page.
    ASSERT_EQ(openedPages.size(), 1U);
    EXPECT_EQ(openedPages[0], app::webSiteHomePage());
    EXPECT_EQ(openedPages[0].scheme(), QStringLiteral("https"));
    // The home page's host must lie under the reserved .example domain.
    EXPECT_TRUE(openedPages[0].host().endsWith(QStringLiteral(".example")));
}

TEST_F(MenuCommandsTest, CheckForUpdatesAsksTheUpdateEngineAndAnswersTrue) {
    // Without the outside update framework the engine does nothing visible.
    EXPECT_TRUE(m_app.HelpCheckforUpdates_Action());
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(MenuCommandsTest, QuitWithSoundsOffQuitsAtOnceWithoutSavingOrLosingTheSettings) {
    preferences().PlaySounds->setValue(false);
    m_app.writePreferences();
    const QByteArray saved = testing_support::readBytes(settingsPath());
    // Rotate Letters is changed after the file is saved, so an unchanged file afterwards shows
    // that Quit saves nothing.
    preferences().RotateLetters->setValue(true);

    EXPECT_FALSE(m_app.FileQuit_Action());
    // With sounds off, the quit comes at once with exit code 0 and no goodbye sound is played.
    EXPECT_EQ(quitCodes, std::vector<int>{0});
    EXPECT_FALSE(goodbyePlays());
    EXPECT_EQ(testing_support::readBytes(settingsPath()), saved);
}

TEST_F(MenuCommandsTest, QuitWithSoundsOnQuitsAfterTheGoodbyeAndKeepsTheEventLoopRunning) {
    m_app.writePreferences();
    const QByteArray saved = testing_support::readBytes(settingsPath());
    preferences().RotateLetters->setValue(true);
    constexpr int pollMs = 100;
    // A 100 ms poll together with the default grace lets the goodbye wait check several times
    // while the sound plays.
    m_app.goodbyeWait().setTiming(pollMs, GoodbyeWait::defaultGraceMs);
    bool goodbyeAtQuit = true;
    // The replacement quitter records the code and whether the goodbye was still playing at that
    // moment, instead of ending the test process.
    m_app.setQuitter([&](int exitCode) {
        quitCodes.push_back(exitCode);
        goodbyeAtQuit = goodbyePlays();
    });
    bool eventLoopRan = false;
    // A zero-delay timer fires only once control is back in the event loop, so eventLoopRan shows
    // that Quit never blocked the loop.
    QTimer::singleShot(0, [&] { eventLoopRan = true; });

    // With sounds on, Quit answers false and starts the goodbye, but does not quit yet.
    EXPECT_FALSE(m_app.FileQuit_Action());
    EXPECT_TRUE(goodbyePlays());
    EXPECT_TRUE(quitCodes.empty());
    // A second Quit meanwhile neither starts the sound again nor quits twice.
    EXPECT_FALSE(m_app.FileQuit_Action());
    ASSERT_TRUE(waitFor([&] { return !quitCodes.empty(); }, 10000));
    // The quit waits for the mixer's word that the goodbye is over, not for its length on the
    // clock: a sound device takes the sound in at its own pace (SDL's dummy driver ahead of time).
    EXPECT_FALSE(goodbyeAtQuit);
    EXPECT_TRUE(eventLoopRan);
    // The wait that quit is over, so nothing is left that could quit a second time.
    EXPECT_FALSE(m_app.goodbyeWait().isWaiting());
    EXPECT_EQ(quitCodes, std::vector<int>{0});
    EXPECT_EQ(testing_support::readBytes(settingsPath()), saved);
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(MenuCommandsTest, QuitWithTheGoodbyeSoundMissingReportsItAndQuitsAllTheSame) {
    // Removing the resource file means the goodbye sound cannot be loaded.
    ASSERT_TRUE(QFile::remove(resource(QStringLiteral("GoodByeSound.wav"))));
    // A 10 ms poll keeps each attempt's wait short.
    m_app.goodbyeWait().setTiming(10, GoodbyeWait::defaultGraceMs);
    // Quitting closes the messages window, so the reports are read as they are made.
    QStringList reports;
    // The reporter records each failure's location and then hands the failure on to the usual
    // handling.
    framework::setFailureReporter(
        [&](const framework::RuntimeException& failure, const QString& location) {
            reports << location;
            return commonWE::getHandleException(failure, location);
        });
    // The sound is tried once per run, so every Quit meets the missing sound.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_FALSE(m_app.FileQuit_Action());
        // quitCodes grows by one per attempt, so the wait is for this attempt's own quit.
        ASSERT_TRUE(waitFor([&] { return quitCodes.size() == static_cast<size_t>(attempt); }));
        EXPECT_EQ(quitCodes.back(), 0);
        // The expected list grows with each attempt: one App.FileQuit report for every Quit.
        EXPECT_EQ(reports, QStringList(attempt, QStringLiteral("Method: App.FileQuit")));
    }
}
