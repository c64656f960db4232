/*
 * Tests the WinErrors messages window, reached through WinErrors::instance(). Reports pass through
 * commonWE::getHandleException or commonWE::doDisplayError into the UIdoDisplayError queue. A
 * later drain moves all queued texts into ErrorsListBox rows under one date-time stamp. It then
 * selects the last row, shows its text in ErrorDescription, updates NumMessages and shows the
 * window, so most tests wait for that drain before checking. Other tests cover hiding and closing,
 * quitting, placement and layout, focus, ownership by a full-screen window and the queue's bound.
 * The fixture replaces the clock so that each reading is one second after the last.
 */
#include "services/WinErrors.h"

#include "framework/Application.h"
#include "framework/Guard.h"
#include "framework/Handle.h"
#include "framework/ListBox.h"
#include "framework/PushButton.h"
#include "framework/RoundRectangle.h"
#include "framework/Splitter.h"
#include "framework/System.h"
#include "framework/Timer.h"
#include "services/FailureReporting.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/WindowOwners.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using testing_support::waitFor;

namespace {

class WinErrorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        commonWE::installFailureReporter();
        // Every reading of the clock is a second later, so two drains never share a stamp.
        framework::setClock([this] { return m_start.addSecs(m_readings++); });
    }
    // The default clock and reporter go back so that later tests see real time and no capture.
    void TearDown() override {
        framework::setClock({});
        framework::setFailureReporter({});
    }

    static WinErrors& window() { return WinErrors::instance(); }
    static int rows() { return window().ErrorsListBox->rowCount(); }
    static QString description() { return window().ErrorDescription->text(); }
    static QString count() { return window().NumMessages->text(); }
    // True only once the queue is empty and a row exists, so waiting on it after a report waits
    // for the drain that lists it.
    static bool drained() { return window().UIdoDisplayError.isEmpty() && rows() > 0; }

    static void report(const QString& message) {
        // Goes through the catch handler, so the text arrives wrapped in the unexpected-error
        // sentence checked below.
        commonWE::getHandleException(framework::RuntimeException(message),
                                     QStringLiteral("Method: Test.report"));
    }
    // As the user's click does: the window takes the keyboard from nothing else.
    static void activate() {
        // The window is shown without taking the keyboard. It is clicked and waited for until
        // active, so that the Escape and Return keys sent later reach it.
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    QDateTime m_start = QDateTime(QDate(2026, 12, 13), QTime(9, 30));
    // Counts the clock readings; the first reading returns m_start itself.
    int m_readings = 0;
};

} // namespace

TEST_F(WinErrorsTest, TheCatchHandlerQueuesTheUnexpectedErrorText) {
    // An empty message still gives the full sentence, with empty parentheses.
    report(QStringLiteral("Nil object"));
    report(QString());
    ASSERT_EQ(window().UIdoDisplayError.size(), 2);
    EXPECT_EQ(window().UIdoDisplayError[0],
              QStringLiteral("An unexpected error (Nil object) has occurred in 'Method: "
                             "Test.report'. Please try again."));
    EXPECT_EQ(window().UIdoDisplayError[1],
              QStringLiteral("An unexpected error () has occurred in 'Method: Test.report'. "
                             "Please try again."));
}

TEST_F(WinErrorsTest, MessagesQueuedTogetherAreListedByOneDrainWithOneStamp) {
    for (const char* text : {"first", "second", "third"})
        commonWE::doDisplayError(QString::fromLatin1(text));
    EXPECT_EQ(rows(), 0);
    ASSERT_TRUE(waitFor([] { return drained(); }));

    ASSERT_EQ(rows(), 3);
    const QString stamp = window().ErrorsListBox->cell(0, 0);
    // All three rows share the first clock reading, m_start, because one drain lists them
    // together.
    EXPECT_EQ(stamp, framework::longDate(m_start) + u' ' + framework::longTime(m_start));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(window().ErrorsListBox->cell(row, 0), stamp);
    EXPECT_EQ(window().ErrorsListBox->cell(2, 1), QStringLiteral("third"));
    // After the drain, the last row is selected, its text is described, and the window is shown.
    EXPECT_EQ(window().ErrorsListBox->selectedIndex(), 2);
    EXPECT_EQ(description(), QStringLiteral("third"));
    EXPECT_EQ(count(), QStringLiteral("3 messages"));
    EXPECT_TRUE(window().isVisible());
}

TEST_F(WinErrorsTest, TheCounterNamesTheNumberOfRows) {
    // The counter reads "No messages" for zero rows, "1 message" for one, and the number followed
    // by "messages" above that.
    EXPECT_EQ(count(), QStringLiteral("No messages"));
    const std::vector<QString> expected = {QStringLiteral("1 message"),
                                           QStringLiteral("2 messages")};
    for (const QString& text : expected) {
        // Rows are added directly and doCounter is called by hand, with no drain involved.
        window().ErrorsListBox->addRow({QStringLiteral("stamp"), QStringLiteral("text")});
        window().doCounter();
        EXPECT_EQ(count(), text);
    }
}

TEST_F(WinErrorsTest, ClearEmptiesTheListAtOnceAndLeavesThePendingQueue) {
    report(QStringLiteral("listed"));
    ASSERT_TRUE(waitFor([] { return drained(); }));
    // "pending" is still queued when Clear is clicked. Clear empties the list, description and
    // counter at once but leaves the queue, so the next drain lists only that message.
    report(QStringLiteral("pending"));
    window().Clear->click();
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(description(), QString());
    EXPECT_EQ(count(), QStringLiteral("No messages"));
    ASSERT_TRUE(waitFor([] { return drained(); }));
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(window().ErrorsListBox->cell(0, 1).contains(QStringLiteral("pending")));
}

TEST_F(WinErrorsTest, OkEscapeReturnAndTheCloseBoxHideAndTheNextMessageShowsAgain) {
    const std::vector<std::function<void()>> hiders = {
        [] { window().OK->click(); },
        [] { QTest::keyClick(&window(), Qt::Key_Escape); },
        [] { QTest::keyClick(&window(), Qt::Key_Return); },
        [] { window().close(); },
    };
    int expectedRows = 0;
    // Each hider hides the window without destroying the instance. The four reports give four
    // rows, and the report after the loop shows the window again with a fifth.
    for (const auto& hide : hiders) {
        report(QStringLiteral("message"));
        ++expectedRows;
        ASSERT_TRUE(waitFor([] { return drained() && window().isVisible(); }));
        activate();
        hide();
        EXPECT_FALSE(window().isVisible());
        EXPECT_TRUE(WinErrors::exists());
    }
    report(QStringLiteral("again"));
    ASSERT_TRUE(waitFor([] { return drained() && window().isVisible(); }));
    EXPECT_EQ(rows(), expectedRows + 1);
}

// When the play window could not be made, the messages window is all there is on screen: hidden,
// it would leave the program running with no window. Closing it then ends the program with a
// failing code; with another window on screen it only hides, as always.
TEST_F(WinErrorsTest, ClosingTheOnlyWindowOnScreenEndsTheProgramWithAFailingCode) {
    const std::pair<const char*, std::function<void()>> closers[] = {
        {"OK", [] { window().OK->click(); }},
        {"Escape", [] { QTest::keyClick(&window(), Qt::Key_Escape); }},
        {"the close box", [] { window().close(); }},
    };
    // Each round makes its own Application, whose quitter records exit codes instead of ending the
    // process. A second window, shown or hidden, decides whether the messages window is alone.
    for (const bool alone : {true, false}) {
        for (const auto& [what, close] : closers) {
            SCOPED_TRACE(std::string(what) + (alone ? ", alone" : ", beside another window"));
            framework::Application application;
            std::vector<int> exitCodes;
            application.setQuitter([&](int code) { exitCodes.push_back(code); });
            framework::Window other;
            other.setVisible(!alone);
            report(QStringLiteral("message"));
            ASSERT_TRUE(waitFor([] { return drained() && window().isVisible(); }));
            activate();
            close();
            // Alone, each of the three closers quits once with EXIT_FAILURE and destroys the
            // instance. Beside a visible window nothing quits, and the window is only hidden.
            if (alone) {
                EXPECT_EQ(exitCodes, std::vector<int>{EXIT_FAILURE});
                EXPECT_FALSE(WinErrors::exists());
            } else {
                EXPECT_EQ(exitCodes, std::vector<int>());
                EXPECT_FALSE(window().isVisible());
            }
        }
    }
}

TEST_F(WinErrorsTest, TheFirstMessagePlacesTheWindowAtTheRightOfTheScreen) {
    report(QStringLiteral("placed"));
    // The window with its frame (which the offscreen platform draws two pixels wide) ends at the
    // available area's right edge, and without a frame it would start at its width less 440.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window().frameGeometry();
    // Trace: the frame is four pixels wider than the window, two per side, and its right edge
    // meets the available area's right edge. The frame's top is at 90, and the content is 440 by
    // 368.
    EXPECT_EQ(frame.right(), area.right());
    EXPECT_EQ(frame.width() - window().width(), 4);
    EXPECT_EQ(frame.y(), 90);
    EXPECT_EQ(window().content()->size(), QSize(440, 368));
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Messages"));
}

TEST_F(WinErrorsTest, ControlsFollowTheDesignAndKeepToTheirLockedEdges) {
    struct ControlRow {
        QWidget* control;
        QRect designed;
        QRect grown; // after the content grows by 60 x 100 pixels
    };
    WinErrors& w = window();
    // Trace from the table: controls locked left and right widen by 60, as the list goes from 400
    // to 460. Controls locked to the bottom move down 100, as the description box goes from 190 to
    // 290. OK and Clear also move right 60, as OK goes from 360,328 to 420,428. The list, locked
    // top and bottom, grows in height from 144 to 244.
    const ControlRow rows[] = {
        {w.ErrorRoundRectangle, {20, 170, 400, 146}, {20, 270, 460, 146}},
        {w.OK, {360, 328, 60, 18}, {420, 428, 60, 18}},
        {w.ErrorsListBox, {20, 14, 400, 144}, {20, 14, 460, 244}},
        {w.NumMessages, {20, 327, 256, 20}, {20, 427, 316, 20}},
        {w.Clear, {288, 328, 60, 18}, {348, 428, 60, 18}},
        {w.ErrorDescription, {40, 190, 360, 106}, {40, 290, 420, 106}},
        {w.myWindowSplitter, {20, 161, 400, 7}, {20, 261, 460, 7}},
    };
    for (const ControlRow& row : rows)
        EXPECT_EQ(row.control->geometry(), row.designed) << row.control->objectName().toStdString();
    EXPECT_EQ(w.OK->text(), QStringLiteral("OK"));
    EXPECT_EQ(
        w.OK->toolTip(),
        QStringLiteral("Hide this window. Window will re-open with existing and new errors."));
    EXPECT_EQ(w.Clear->text(), QStringLiteral("Clear"));
    EXPECT_EQ(w.Clear->toolTip(), QStringLiteral("Clear the messages."));
    EXPECT_EQ(w.ErrorsListBox->headerItem()->text(0), QStringLiteral("Date"));
    EXPECT_EQ(w.ErrorsListBox->headerItem()->text(1), QStringLiteral("Messages"));
    const int listWidth = w.ErrorsListBox->viewport()->width();
    // The column widths are 30 and 180 percent of the list's viewport width, so together they are
    // wider than the viewport.
    EXPECT_EQ(w.ErrorsListBox->columnWidth(0), listWidth * 30 / 100);
    EXPECT_EQ(w.ErrorsListBox->columnWidth(1), listWidth * 180 / 100);
    EXPECT_EQ(w.minimumSize(), QSize(400, 250));

    w.resize(w.width() + 60, w.height() + 100);
    // Lets pending events run, so the controls have been placed anew before their geometry is
    // read.
    QTest::qWait(1);
    for (const ControlRow& row : rows)
        EXPECT_EQ(row.control->geometry(), row.grown) << row.control->objectName().toStdString();
}

TEST_F(WinErrorsTest, FloatsWithoutTakingTheKeyboardAndTabsFromTheListToClearToOk) {
    WinErrors& w = window();
    // Shown without activation and kept on top, the window never takes the keyboard from the play
    // window.
    EXPECT_TRUE(w.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // A tool window, which a window manager keeps above the full-screen play window.
    EXPECT_EQ(w.windowType(), Qt::Tool);

    std::vector<QWidget*> tabOrder;
    // Walks the focus chain from the window until it comes back round, keeping only widgets that
    // take focus by Tab.
    for (QWidget* next = w.nextInFocusChain(); next != &w; next = next->nextInFocusChain()) {
        if (next->focusPolicy() & Qt::TabFocus)
            tabOrder.push_back(next);
    }
    const std::vector<QWidget*> expected = {w.ErrorsListBox, w.Clear, w.OK};
    EXPECT_EQ(tabOrder, expected);
}

// The preferences window's OK hides the full-screen play window and shows it again, and a window
// manager then forgets that the messages window belongs to it and lets it cover that window. Every
// listed message must bring the window back above the play window, which keeps the keyboard.
TEST_F(WinErrorsTest, EveryListedMessageShowsTheWindowAsTheFullScreenWindowsOwn) {
    // WindowOwners records, for each watched window, the owner that a window manager is told
    // about.
    testing_support::WindowOwners owners;
    owners.watch(window());
    framework::Window play;
    play.setTakesKeyboardWhenShown(true);
    play.enterFullScreen();
    framework::Window preferences;
    preferences.setTakesKeyboardWhenShown(true);
    owners.watch(play);
    owners.watch(preferences);
    commonWE::doDisplayError(QStringLiteral("Sorry, but there was a problem"));
    ASSERT_TRUE(waitFor([] { return drained(); }));
    ASSERT_EQ(owners.ownerOf(window()), play.windowHandle());

    // The same steps as the preferences window's OK: preferences shown, play hidden and shown
    // again, preferences hidden.
    preferences.showWindow();
    play.hide();
    play.showWindow();
    preferences.hide();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&play));
    EXPECT_EQ(owners.ownerOf(window()), play.windowHandle()) << "once OK is done";
    // Each round forgets every recorded owner. One report must then drain, name the play window as
    // owner again, show the window and leave play active. The row count is key + 1 because the
    // first message already made one row.
    for (int key = 1; key <= 3; ++key) {
        // Whatever else made the window manager lose the link, the drain tells it again.
        owners.forgetAll();
        report(QStringLiteral("the database is not open"));
        ASSERT_TRUE(waitFor([key] { return rows() == key + 1; })) << key;
        EXPECT_EQ(owners.ownerOf(window()), play.windowHandle()) << key;
        EXPECT_TRUE(window().isVisible()) << key;
        EXPECT_TRUE(QTest::qWaitForWindowActive(&play)) << key;
    }
}

TEST_F(WinErrorsTest, ArrowKeysShowTheNeighbouringRowWithinTheList) {
    for (const char* text : {"one", "two"})
        window().ErrorsListBox->addRow({QStringLiteral("stamp"), QString::fromLatin1(text)});
    // These two texts are what the key handler receives for up and down.
    const QString up(QChar(30));
    const QString down(QChar(31));

    window().ErrorsListBox->clearSelection();
    window().ErrorDescription->setText(QStringLiteral("unchanged"));
    // With nothing selected, down shows the first row's text, and the handler returns false.
    EXPECT_FALSE(window().ErrorsListBox_KeyDown(down));
    EXPECT_EQ(description(), QStringLiteral("one"));

    window().ErrorsListBox->setSelectedIndex(0);
    window().ErrorDescription->setText(QStringLiteral("unchanged"));
    // Up on the first row and down on the last leave the description as it was; up from the last
    // row shows the row above.
    window().ErrorsListBox_KeyDown(up);
    EXPECT_EQ(description(), QStringLiteral("unchanged"));

    window().ErrorsListBox->setSelectedIndex(1);
    window().ErrorDescription->setText(QStringLiteral("unchanged"));
    window().ErrorsListBox_KeyDown(down);
    EXPECT_EQ(description(), QStringLiteral("unchanged"));
    window().ErrorsListBox_KeyDown(up);
    EXPECT_EQ(description(), QStringLiteral("one"));
}

TEST_F(WinErrorsTest, AFailureInAGuardedHandlerBecomesARow) {
    // Both lambdas fail inside guarded, one through a nil handle and one by reading a row that
    // does not exist. Each failure becomes a row with the unexpected-error sentence naming the
    // given location.
    const framework::Location location =
        framework::Location::method(QStringLiteral("App"), QStringLiteral("FileSound"));
    framework::guarded(location, [] {
        framework::Handle<int> missing;
        return *missing;
    });
    framework::guarded(location, [] { return window().ErrorsListBox->cell(5, 1); });
    ASSERT_TRUE(waitFor([] { return rows() == 2; }));
    for (int row = 0; row < 2; ++row) {
        EXPECT_TRUE(window().ErrorsListBox->cell(row, 1).startsWith(
            QStringLiteral("An unexpected error (")));
        EXPECT_TRUE(window().ErrorsListBox->cell(row, 1).endsWith(
            QStringLiteral("has occurred in 'Method: App.FileSound'. Please try again.")));
    }
}

TEST_F(WinErrorsTest, AProblemReportShowsAHiddenWindowAtTheNextDrain) {
    report(QStringLiteral("first"));
    // The window is hidden after a report, and doDisplayError then sets myShowWindow. The drain
    // shows the window, lists both messages and clears the flag.
    window().hide();
    commonWE::doDisplayError(QStringLiteral("Folder missing"));
    EXPECT_TRUE(window().myShowWindow);
    ASSERT_TRUE(waitFor([] { return window().isVisible() && rows() == 2; }));
    EXPECT_FALSE(window().myShowWindow);
}

TEST_F(WinErrorsTest, ThePendingQueueIsBounded) {
    // With the timer off no drain runs, so the queue stays exactly as filled here.
    window().updateTimer->setMode(framework::TimerMode::Off);
    for (int message = 0; message < WinErrors::maxPendingMessages + 10; ++message)
        window().UIdoDisplayError.append(QStringLiteral("queued"));
    const testing_support::LogCapture log;
    // At the bound, the new text is not appended, the queue does not grow past the ten extra texts
    // already in it, and one line is logged under services.messages.
    window().addErrorMessage(QStringLiteral("one too many"));
    EXPECT_LE(window().UIdoDisplayError.size(), WinErrors::maxPendingMessages + 10);
    EXPECT_NE(window().UIdoDisplayError.last(), QStringLiteral("one too many"));
    ASSERT_EQ(log.logged().size(), 1u);
    EXPECT_EQ(log.logged()[0].category, "services.messages");
    EXPECT_EQ(log.logged()[0].text, QStringLiteral("too many pending messages, one dropped"));
}

TEST_F(WinErrorsTest, QuittingClosesTheWindowForGood) {
    framework::Application application;
    int exitCode = -1;
    application.setQuitter([&](int code) { exitCode = code; });
    report(QStringLiteral("before quitting"));
    ASSERT_TRUE(waitFor([] { return drained() && window().isVisible(); }));
    // quit passes its code to the quitter, and the messages window no longer exists afterwards.
    application.quit(0);
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(WinErrors::exists());
}
