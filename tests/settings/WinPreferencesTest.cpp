/*
 * Tests the Preferences window, a singleton that each test reaches through instance() and TearDown
 * releases, so every test starts from a new window. A FakeHost stands in for the application above
 * the window and records each call it receives as a short word. The tables in WindowState.h drive
 * the per-control checks, and windowState() snapshots the whole window so that a test can state
 * exactly which entries a handler may change. Failures in guarded handlers surface as listed
 * messages, which SetUp clears and the last test reads back.
 */
#include "settings/WinPreferences.h"

#include "FakeHost.h"
#include "WindowState.h"
#include "framework/GroupBox.h"
#include "framework/Guard.h"
#include "framework/PushButton.h"
#include "framework/TextArea.h"
#include "services/FailureReporting.h"
#include "services/MessagesWindow.h"
#include "support/ActiveWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using testing_support::FakeHost;
using testing_support::listedMessages;
using testing_support::preferenceBoxes;
using testing_support::preferencePopups;
using testing_support::windowState;
using W = WinPreferences;

namespace {

// SetUp installs the failure reporter and clears old messages before it creates the host, so a
// message listed during a test comes from that test alone.
class WinPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        commonWE::installFailureReporter();
        testing_support::clearMessages();
        // The host lives in an optional so that a test can destroy it partway through, as the
        // guarded-failure test does to run handlers with no application object above the window.
        m_host.emplace();
    }
    void TearDown() override {
        // The window is released before the reporter is emptied, so anything reported while the
        // window goes down still reaches the reporter.
        WinPreferences::release();
        framework::setFailureReporter({});
    }

    // The first call in a test yields a window made after the previous test's release, so creation
    // happens inside the test that first asks for it.
    static WinPreferences& window() { return WinPreferences::instance(); }
    // Returns a copy of the host's log, so it must not be called after m_host.reset().
    QStringList calls() const { return m_host->calls; }

    // Brings the window in front of another that had the keyboard, as the Preferences command
    // does over the play window.
    static void showOver(framework::Window& behind) {
        behind.show();
        behind.activateWindow();
        // An ASSERT inside a helper returns only from the helper, so a failed wait is recorded but
        // the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&behind));
        window().showWindow();
        // Qt's own wait would pass too early when the window behind is full screen, so this waits
        // until the focus window is this one.
        ASSERT_TRUE(testing_support::waitUntilActive(window()));
    }

    std::optional<FakeHost> m_host;
};

// One group box of the layout: the member that holds it, its expected title, and its expected
// geometry.
struct GroupCase {
    framework::GroupBox* W::*group;
    const char* caption;
    QRect rect;
};

// Two columns at x 20 and 280, each 250 wide; rows start every 152 points (140 high plus a 12
// gap), at 14, 166, 318 and 470. Traveller spans two rows: 318 + 292 = 610 = 470 + 140.
const GroupCase groups[] = {
    {&W::GroupBox1, "Background", {20, 14, 250, 140}},
    {&W::GroupBox2, "Toddler", {280, 14, 250, 140}},
    {&W::GroupBox3, "Intermediate", {280, 166, 250, 140}},
    {&W::GroupBox4, "Genius", {280, 318, 250, 140}},
    {&W::GroupBox5, "Geek", {280, 470, 250, 140}},
    {&W::GroupBox6, "Religious", {20, 166, 250, 140}},
    {&W::GroupBox7, "Traveller", {20, 318, 250, 292}},
};

} // namespace

TEST_F(WinPreferencesTest, CreationShowsTheLayoutValuesAndRunsNoHandler) {
    WinPreferences& preferences = window();
    EXPECT_EQ(preferences.windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(preferences.content()->size(), QSize(552, 662));
    // On screen once the event loop turns, unless hidden before.
    EXPECT_FALSE(preferences.isVisible());
    // Showing waits for the event loop, so the window is hidden before this turn and visible after
    // it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(preferences.isVisible());
    const Qt::WindowFlags flags = preferences.windowFlags();
    // No close button, which matches the ignored close event tested below.
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));

    // The mirror is null for the two boxes that have none, so only the others are compared with
    // their member.
    for (const auto& [box, caption, checked, enabled, mirror] : preferenceBoxes) {
        const framework::CheckBox* control = preferences.*box;
        EXPECT_EQ(control->text(), QString::fromUtf8(caption));
        EXPECT_EQ(control->value(), checked) << caption;
        EXPECT_EQ(control->isEnabled(), enabled) << caption;
        if (mirror) {
            EXPECT_EQ(preferences.*mirror, checked) << caption;
        }
        EXPECT_EQ(control->font().pixelSize(), 11) << caption;
    }
    for (const auto& [popup, rows, selected, mirror] : preferencePopups) {
        const framework::PopupMenu* control = preferences.*popup;
        QStringList actual;
        for (int row = 0; row < control->rowCount(); ++row)
            actual << control->rowText(row);
        EXPECT_EQ(actual, rows);
        EXPECT_EQ(control->listIndex(), selected);
        EXPECT_FALSE(control->isEnabled());
        // A pop-up's mirror holds the text of its selected row, not the index.
        EXPECT_EQ(preferences.*mirror, rows[selected]);
    }
    for (const auto& [group, caption, rect] : groups) {
        EXPECT_EQ((preferences.*group)->title(), QString::fromLatin1(caption));
        EXPECT_EQ((preferences.*group)->geometry(), rect) << caption;
        EXPECT_EQ((preferences.*group)->font().pixelSize(), 11) << caption;
    }
    // The Open event makes every box, pop-up and button 10 points taller and 2 points higher.
    EXPECT_EQ(preferences.BlackBackground->geometry(), QRect(42, 46, 217, 30));
    EXPECT_EQ(preferences.ForeignLanguageWordsDictionary->geometry(), QRect(59, 574, 189, 30));
    EXPECT_EQ(preferences.OK->geometry(), QRect(450, 620, 80, 30));
    EXPECT_EQ(preferences.PushButton1->geometry(), QRect(358, 620, 80, 30));
    EXPECT_EQ(preferences.PushButton1->text(), QStringLiteral("Wipe"));
    EXPECT_TRUE(preferences.OK->isDefault());
    EXPECT_FALSE(preferences.PushButton1->isDefault());
    EXPECT_FALSE(preferences.AddHTMLScript->isVisible());
    EXPECT_FALSE(preferences.AddHTMLScript->isEnabled());
    // Hidden, disabled and placed at a negative x, so it lies outside the visible content.
    EXPECT_EQ(preferences.AddHTMLScript->geometry(), QRect(-344, 47, 100, 100));
    // No colour of its own: the empty corner below the groups shows the system's background.
    const QColor system = QApplication::palette().color(QPalette::Window);
    // Without this the pixel check could not tell the system colour apart from a white fill.
    ASSERT_NE(system, QColor(Qt::white));
    const QImage painted = preferences.content()->grab().toImage();
    // With a content height of 662, the point is (10, 651): below the groups, which end at 14 +
    // 610 = 624, and left of Wipe, which starts at x 358.
    EXPECT_EQ(painted.pixelColor(painted.rect().bottomLeft() + QPoint(10, -10)), system);

    // Building the window must neither call the host nor report anything.
    EXPECT_EQ(calls(), QStringList());
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(WinPreferencesTest, TheOpenEventCopiesTheHtmlTagListWithThePlatformLineEnding) {
    const QString script = window().UIAddHTMLScript;
    EXPECT_FALSE(script.contains(u'\r'));
    EXPECT_FALSE(script.endsWith(u'\n'));
    const QStringList lines = script.split(u'\n');
    // The text has no trailing line ending, so splitting on '\n' gives exactly one entry per tag
    // line.
    ASSERT_EQ(lines.size(), 171);
    EXPECT_EQ(lines[0], QStringLiteral("<b> … </b>"));
    EXPECT_EQ(lines[4], QStringLiteral("-"));
    EXPECT_EQ(lines[11], QStringLiteral("<a  … >"));
    EXPECT_EQ(lines[170], QStringLiteral("<xmp  … /xmp>"));
    // 171 lines but 164 distinct values: the seven repeated lines are the seven pairs checked
    // below.
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), 164);
    EXPECT_EQ(lines.filter(QStringLiteral("  …")).size(), 48);
    // The pairs are 1-based line numbers, hence the minus one when indexing.
    for (const auto& [first, second] :
         {std::pair{1, 21}, {2, 90}, {3, 166}, {4, 9}, {130, 132}, {137, 138}, {140, 142}})
        EXPECT_EQ(lines[first - 1], lines[second - 1]) << first;
}

TEST_F(WinPreferencesTest, EveryMirrorFollowsItsControlOnEveryChangeAlsoWhileDisabled) {
    WinPreferences& preferences = window();
    // On the box itself: a click beyond the caption misses.
    QTest::mouseClick(preferences.PlaySounds, Qt::LeftButton, {},
                      QPoint(8, preferences.PlaySounds->height() / 2));
    EXPECT_FALSE(preferences.UIPlaySounds);
    for (const auto& [box, caption, checked, enabled, mirror] : preferenceBoxes) {
        if (!mirror)
            continue;
        framework::CheckBox* control = preferences.*box;
        // The box is disabled first, to show that the mirror follows setValue even when the user
        // could not click the box.
        control->setEnabled(false);
        // Setting the opposite value and then the layout value leaves the box as the layout gives
        // it for later entries.
        for (const bool value : {!checked, checked}) {
            control->setValue(value);
            EXPECT_EQ(preferences.*mirror, value) << caption;
        }
    }
    for (const auto& [popup, rows, selected, mirror] : preferencePopups) {
        // Every row is selected in turn, including the one already selected, and the mirror must
        // hold that row's text each time.
        for (int row = 0; row < rows.size(); ++row) {
            (preferences.*popup)->setListIndex(row);
            EXPECT_EQ(preferences.*mirror, rows[row]);
        }
    }
}

TEST_F(WinPreferencesTest, AParentBoxEnablesItsDependantsWithoutTouchingTheirValuesOrMirrors) {
    const struct {
        const char* parent;
        QStringList dependants;
    } parents[] = {
        {"DisplayLetters", {"ActualLetters"}},
        {"DisplayEquations",
         {"DisplayEquationsPlus", "DisplayEquationsMinus", "DisplayEquationsTimes",
          "DisplayEquationsDivide", "DisplayEquationsAnswers"}},
        {"DisplayBibleVerses", {"OldTestament", "NewTestament"}},
        {"DisplayCityNames", {"DisplayCityNamesCountry"}},
        {"DisplayStateNames", {"DisplayStateNamesCountry"}},
        {"ForeignLanguageWords", {"ForeignLanguageWordsDictionary"}},
    };
    WinPreferences& preferences = window();
    // Values that differ from the layout's, so that a handler that touched them would show.
    preferences.DisplayEquationsMinus->setValue(false);
    preferences.NewTestament->setValue(false);
    preferences.DisplayStateNamesCountry->setListIndex(1);
    for (const auto& [parent, dependants] : parents) {
        // The parent is looked up by object name, so the table's names must match the controls'
        // object names.
        auto* box = preferences.findChild<framework::CheckBox*>(QString::fromLatin1(parent));
        ASSERT_NE(box, nullptr) << parent;
        // Unchecked, checked, unchecked covers both transitions whatever state the box starts in.
        for (const bool value : {false, true, false}) {
            // The snapshot is taken before each change; only the parent, its "UI" mirror and its
            // dependants' enabled suffix may differ afterwards.
            std::map<QString, QString> expected = windowState(preferences);
            box->setValue(value);
            const QString checked = value ? QStringLiteral("checked") : QStringLiteral("unchecked");
            expected[QString::fromLatin1(parent)] = checked;
            expected[QStringLiteral("UI") + QString::fromLatin1(parent)] =
                value ? QStringLiteral("true") : QStringLiteral("false");
            for (const QString& name : dependants) {
                // The suffix is stripped and then re-added only when unchecking, so the
                // expectation does not depend on the dependant's previous state.
                expected[name].remove(QStringLiteral(", disabled"));
                if (!value)
                    expected[name] += QStringLiteral(", disabled");
            }
            EXPECT_EQ(windowState(preferences), expected) << parent << " " << value;
        }
    }
}

TEST_F(WinPreferencesTest, HideHelpKeysHidesAndShowsTheLegendAtOnce) {
    window().HideHelpKeys->setValue(true);
    window().HideHelpKeys->setValue(false);
    // Each change reaches the host on its own, with no wait and no OK needed.
    EXPECT_EQ(calls(), (QStringList{"legend hidden", "legend shown"}));
}

TEST_F(WinPreferencesTest, OkReturnAndEscapeApplyTheBackgroundSaveAndHideChangingNoMirror) {
    framework::Window play;
    window().BlackBackground->setValue(true);
    // Checking the box alone changes nothing in the host; the background is applied only when the
    // window is dismissed.
    EXPECT_EQ(calls(), QStringList());
    const std::map<QString, QString> before = windowState(window());
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"click", [] { window().OK->click(); }},
        {"Return", [] { QTest::keyClick(&window(), Qt::Key_Return); }},
        {"Escape", [] { QTest::keyClick(&window(), Qt::Key_Escape); }},
    };
    for (const auto& [way, press] : ways) {
        // The log is cleared per way, so each way must yield exactly one background call and one
        // write.
        m_host->calls.clear();
        showOver(play);
        press();
        // "black" comes from the box set above, applied before the settings are written.
        EXPECT_EQ(calls(), (QStringList{"black", "write"})) << way;
        EXPECT_FALSE(window().isVisible()) << way;
        // After hiding, the play window it was shown over must get the keyboard back.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&play)) << way;
    }
    // None of the three ways changes any control or mirror.
    EXPECT_EQ(windowState(window()), before);
}

TEST_F(WinPreferencesTest, ACloseFromTheWindowManagerIsIgnored) {
    window().showWindow();
    QCloseEvent close;
    QCoreApplication::sendEvent(&window(), &close);
    // An event left unaccepted keeps the window open; the host is never called.
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(calls(), QStringList());
}

TEST_F(WinPreferencesTest, AFailureOfOkIsDroppedSilentlyAndLeavesTheWindowOpen) {
    // The write throws, to see what OK does when saving fails.
    m_host->onWrite = [] { throw framework::RuntimeException(QStringLiteral("disk full")); };
    window().showWindow();
    window().OK->click();
    // "white" because BlackBackground keeps its layout value, unchecked.
    EXPECT_EQ(calls(), (QStringList{"white", "write"}));
    EXPECT_TRUE(window().isVisible());
    // The failure is swallowed without a message, and the window is not hidden.
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(WinPreferencesTest, WipeWipesAndBringsTheWindowBackInFrontWithoutSaving) {
    framework::Window play;
    // Full screen is the case where Qt's own active-window wait would succeed too early.
    play.enterFullScreen();
    showOver(play);
    window().PushButton1->click();
    EXPECT_EQ(calls(), QStringList{"wipe"});
    EXPECT_TRUE(window().isVisible());
    // After the wipe the Preferences window, not the play window, must hold the keyboard.
    EXPECT_EQ(QApplication::activeWindow(), &window());
}

TEST_F(WinPreferencesTest, AFailureInAGuardedHandlerIsReportedWithTheWindowAndHandler) {
    WinPreferences& preferences = window();
    // The location text each failure message must carry, for example "Window: Preferences, Method:
    // WinPreferences.HideHelpKeys.Action".
    const auto location = [](const char* method) {
        return QStringLiteral("Window: Preferences, Method: WinPreferences.") +
               QString::fromLatin1(method);
    };
    // Nulls one dependant member, flips the parent so that its handler runs and fails, then
    // restores the member so that later steps and TearDown see a whole window.
    const auto failWith = [&](framework::CheckBox* W::*box, framework::CheckBox* W::*missing) {
        framework::CheckBox* kept = preferences.*missing;
        preferences.*missing = nullptr;
        (preferences.*box)->setValue(!(preferences.*box)->value());
        preferences.*missing = kept;
    };
    // The third of five dependants is missing: the two before it follow, the rest and the
    // mirror stay.
    failWith(&W::DisplayEquations, &W::DisplayEquationsTimes);
    // The order is Plus, Minus, Times: Minus, the one before the missing control, was enabled,
    // while Divide, after it, was not.
    EXPECT_TRUE(preferences.DisplayEquationsMinus->isEnabled());
    EXPECT_FALSE(preferences.DisplayEquationsDivide->isEnabled());
    // The mirror still holds false, so the handler stopped before it wrote the mirror.
    EXPECT_FALSE(preferences.UIDisplayEquations);
    failWith(&W::DisplayLetters, &W::ActualLetters);
    failWith(&W::DisplayBibleVerses, &W::OldTestament);
    const std::pair<const char*, framework::PopupMenu * W::*> popupParents[] = {
        {"DisplayCityNames", &W::DisplayCityNamesCountry},
        {"DisplayStateNames", &W::DisplayStateNamesCountry},
        {"ForeignLanguageWords", &W::ForeignLanguageWordsDictionary},
    };
    for (const auto& [parent, popup] : popupParents) {
        framework::PopupMenu* kept = preferences.*popup;
        preferences.*popup = nullptr;
        // Checking the parent makes its handler reach the nulled pop-up.
        preferences.findChild<framework::CheckBox*>(QString::fromLatin1(parent))->setValue(true);
        preferences.*popup = kept;
    }
    // Without an application object above the window.
    m_host.reset();
    preferences.HideHelpKeys->setValue(true);
    preferences.PushButton1->click();

    const QStringList messages = listedMessages();
    const char* methods[] = {
        "DisplayEquations.Action", "DisplayLetters.Action",    "DisplayBibleVerses.Action",
        "DisplayCityNames.Action", "DisplayStateNames.Action", "ForeignLanguageWords.Action",
        "HideHelpKeys.Action",     "PushButton1.Action",
    };
    // ASSERT rather than EXPECT, so the loop below never indexes past the messages.
    ASSERT_EQ(messages.size(), std::size(methods));
    for (std::size_t index = 0; index < std::size(methods); ++index)
        EXPECT_TRUE(testing_support::isUnexpectedError(messages[static_cast<int>(index)],
                                                       location(methods[index])))
            << messages[static_cast<int>(index)].toStdString();
}
