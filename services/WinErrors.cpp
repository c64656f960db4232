/*
 * Builds the messages window's controls and runs what they do. addErrorMessage queues text and
 * restarts the single-shot updateTimer, and the timer's drain moves each queued message into the
 * list, selects it, shows its text in the description label and refreshes the count. Each handler
 * runs through framework::guarded, with a location naming the handler. OK, the close box and
 * eventCancelClose share one rule: the window only hides, unless it is the last visible window, in
 * which case the program quits.
 */
#include "services/WinErrors.h"

#include "framework/Application.h"
#include "framework/Guard.h"
#include "framework/ListBox.h"
#include "framework/Location.h"
#include "framework/PushButton.h"
#include "framework/RoundRectangle.h"
#include "framework/Splitter.h"
#include "framework/System.h"
#include "framework/Timer.h"

#include <QLabel>
#include <QLoggingCategory>

#include <cstdlib>

namespace {

// With QtWarningMsg as the level, warnings and above are on by default for this category, while
// debug and info lines stay off unless logging rules turn them on.
Q_LOGGING_CATEGORY(messagesLog, "services.messages", QtWarningMsg)

using framework::Lock;

// Each control's rect starts at x 20 and is 400 wide, leaving a 20-pixel margin on both sides of
// the 440-pixel content width.
constexpr int contentWidth = 440;
constexpr int contentHeight = 368;
// The vertical position given to placeAtRightEdge when the window opens.
constexpr int windowTop = 90;
constexpr QChar upArrow(30);
constexpr QChar downArrow(31);

framework::PushButton* makeButton(const QString& caption, const QString& helpTag) {
    auto* button = new framework::PushButton(caption);
    button->setToolTip(helpTag);
    button->setFont(framework::smallSystemFont());
    return button;
}

} // namespace

// The controls must exist before the tab order is set, because the control members stay null until
// createControls fills them.
WinErrors::WinErrors() {
    setWindowTitle(QStringLiteral("Messages"));
    // A floating tool window: shown over the full-screen play window it belongs to it, and window
    // managers keep it above (framework::Window::showWindow).
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setContentSize(contentWidth, contentHeight);
    setMinimumSize(400, 250);
    setMaximumSize(32000, 32000);
    // A floating window: showing it brings it to the front but leaves the keyboard with the
    // window that has it, so a child's typing goes on reaching the play window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // No menu bar, but the menu commands' shortcuts, Quit among them, answer here too.
    useApplicationShortcuts();
    createControls();
    // The list comes first when the keyboard enters the window, then Clear, then OK.
    setTabOrder(ErrorsListBox, Clear);
    setTabOrder(Clear, OK);
}

// Gives framework::guarded a location tied to this window, named by the text passed in.
framework::Location WinErrors::location(const char* what) const {
    return framework::Location::window(this, QString::fromLatin1(what));
}

void WinErrors::createControls() {
    ErrorRoundRectangle = new framework::RoundRectangle;
    ErrorRoundRectangle->setObjectName(QStringLiteral("ErrorRoundRectangle"));
    // Locked to the bottom but not the top, this frame keeps its height and follows the bottom
    // edge when the window is resized.
    place(ErrorRoundRectangle, {20, 170, 400, 146}, Lock::Left | Lock::Right | Lock::Bottom);

    OK = makeButton(QStringLiteral("OK"),
                    QStringLiteral("Hide this window. Window will re-open with existing and new "
                                   "errors."));
    place(OK, {360, 328, 60, 18}, Lock::Right | Lock::Bottom);
    // OK is both the default and the cancel button, so either way of dismissing the window reaches
    // OK_Action.
    setDefaultButton(OK);
    setCancelButton(OK);
    OK->onAction = [this] { OK_Action(); };

    ErrorsListBox = new framework::ListBox;
    ErrorsListBox->setObjectName(QStringLiteral("ErrorsListBox"));
    ErrorsListBox->setHeadings({QStringLiteral("Date"), QStringLiteral("Messages")});
    ErrorsListBox->setColumnWidthPercents({30, 180});
    ErrorsListBox->setRequiresSelection(true);
    ErrorsListBox->setDragReorderRows(true);
    ErrorsListBox->setFont(framework::smallSystemFont());
    // The returned bool comes from ErrorsListBox_KeyDown, which always returns false, so the list
    // still handles the key itself.
    ErrorsListBox->onKeyDown = [this](const QString& key) { return ErrorsListBox_KeyDown(key); };
    ErrorsListBox->onChange = [this] { ErrorsListBox_Change(); };
    // The list is the only control locked to both top and bottom, so all vertical resizing goes to
    // it.
    place(ErrorsListBox, {20, 14, 400, 144}, Lock::Left | Lock::Top | Lock::Right | Lock::Bottom);

    NumMessages = new QLabel;
    NumMessages->setObjectName(QStringLiteral("NumMessages"));
    NumMessages->setFont(framework::smallSystemFont());
    place(NumMessages, {20, 327, 256, 20}, Lock::Left | Lock::Right | Lock::Bottom);

    Clear = makeButton(QStringLiteral("Clear"), QStringLiteral("Clear the messages."));
    place(Clear, {288, 328, 60, 18}, Lock::Right | Lock::Bottom);
    Clear->onAction = [this] { Clear_Action(); };

    // The timer is single-shot with a period of drainDelayMs, and addErrorMessage sets Single mode
    // again before each reset.
    updateTimer = new framework::Timer(this);
    updateTimer->setPeriodMs(drainDelayMs);
    updateTimer->onAction = [this] { updateTimer_Action(); };
    updateTimer->setMode(framework::TimerMode::Single);

    ErrorDescription = new QLabel;
    ErrorDescription->setObjectName(QStringLiteral("ErrorDescription"));
    ErrorDescription->setWordWrap(true);
    ErrorDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ErrorDescription->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ErrorDescription->setTextFormat(Qt::PlainText);
    place(ErrorDescription, {40, 190, 360, 106}, Lock::Left | Lock::Right | Lock::Bottom);

    // The splitter bar sits between the list and the description area, and the minimums keep at
    // least 100 before it and 150 after it.
    myWindowSplitter = new framework::Splitter(*this);
    myWindowSplitter->setMinBeforeArea(100);
    myWindowSplitter->setMinAfterArea(150);
    place(myWindowSplitter, {20, 161, 400, 7}, Lock::Left | Lock::Right | Lock::Bottom);
    myWindowSplitter_Open();
}

void WinErrors::myWindowSplitter_Open() {
    framework::guarded(location("WinErrors.myWindowSplitter.Open"), [this] {
        // The list is the area before the bar, and the description and its rounded frame come
        // after it, so dragging trades height between them.
        myWindowSplitter->addControl(ErrorsListBox, true);
        myWindowSplitter->addControl(ErrorDescription, false);
        myWindowSplitter->addControl(ErrorRoundRectangle, false);
    });
}

void WinErrors::eventOpen() {
    framework::guarded(location("WinErrors.Open"), [this] {
        // Against the right edge with its frame, which a window manager adds once it is shown.
        placeAtRightEdge(windowTop);
        // If the list is still empty at opening, this shows "No messages" and clears the
        // description.
        doCounter();
        refresh(true);
        OK->update();
    });
    // The window is created visible.
    showWindow();
}

void WinErrors::addErrorMessage(const QString& message) {
    framework::guarded(location("WinErrors.addErrorMessage"), [&] {
        // The test uses >=, so at most 1000 messages wait in the queue; the 1001st is logged and
        // dropped until a drain empties the queue.
        if (UIdoDisplayError.size() >= maxPendingMessages) {
            qCWarning(messagesLog) << "too many pending messages, one dropped";
            return;
        }
        UIdoDisplayError.append(message);
        updateTimer->setMode(framework::TimerMode::Single);
        updateTimer->reset();
    });
}

void WinErrors::updateTimer_Action() {
    framework::guarded(location("WinErrors.updateTimer.Action"), [this] {
        // The stamp is taken once per drain, so every message listed in the same drain shows the
        // same date and time.
        const QDateTime stamp = framework::now();
        const QString stampText = framework::longDate(stamp) + u' ' + framework::longTime(stamp);
        // A pending show request is used up once here, before the loop runs.
        if (myShowWindow) {
            showWindow();
            myShowWindow = false;
        }
        while (!UIdoDisplayError.isEmpty()) {
            ErrorsListBox->addRow({stampText, UIdoDisplayError.first()});
            const int newRow = ErrorsListBox->rowCount() - 1;
            ErrorsListBox->setSelectedIndex(newRow);
            ErrorsListBox->setScrollPosition(newRow);
            // Column 1 holds the message, and column 0 holds the stamp.
            ErrorDescription->setText(ErrorsListBox->cell(ErrorsListBox->selectedIndex(), 1));
            showWindow();
            doCounter();
            // Removed only now, so that a pass that fails keeps its entry for the next try.
            UIdoDisplayError.removeFirst();
            // A message queued while this yields is picked up by the loop's emptiness check within
            // the same drain.
            framework::yieldToBackgroundTasks();
        }
    });
}

// Worked example: 1 row gives "1 message" and 3 rows give "3 messages"; 0 rows also clears the
// description.
void WinErrors::doCounter() {
    framework::guarded(location("WinErrors.doCounter"), [this] {
        const int rows = ErrorsListBox->rowCount();
        if (rows == 0) {
            NumMessages->setText(QStringLiteral("No messages"));
            ErrorDescription->clear();
            return;
        }
        NumMessages->setText(QString::number(rows) + (rows == 1 ? QStringLiteral(" message")
                                                                : QStringLiteral(" messages")));
    });
}

void WinErrors::OK_Action() {
    framework::guarded(location("WinErrors.OK.Action"), [this] {
        if (!endProgramWhenAlone())
            hide();
    });
}

// With no application object this returns false, so the caller only hides the window.
bool WinErrors::endProgramWhenAlone() {
    // Hidden, the only window on screen would leave the program running with none, as when the
    // play window could not be made: the program ends instead, as one that failed.
    framework::Application* application = framework::Application::current();
    if (!application || !isTheOnlyVisibleWindow())
        return false;
    application->quit(EXIT_FAILURE);
    return true;
}

void WinErrors::Clear_Action() {
    framework::guarded(location("WinErrors.Clear.Action"), [this] {
        // Only the listed rows go; messages still waiting in UIdoDisplayError are listed at the
        // next drain.
        ErrorsListBox->deleteAllRows();
        ErrorDescription->clear();
        doCounter();
    });
}

// Callers check that row is in range before calling.
void WinErrors::showRowDescription(int row) {
    ErrorDescription->setText(ErrorsListBox->cell(row, 1));
}

void WinErrors::ErrorsListBox_Change() {
    framework::guarded(location("WinErrors.ErrorsListBox.Change"), [this] {
        const int selected = ErrorsListBox->selectedIndex();
        // The check skips an empty list and a selection index of -1.
        if (ErrorsListBox->rowCount() > 0 && selected >= 0)
            showRowDescription(selected);
    });
}

// This runs before the list moves its selection, so it shows the row the selection is about to
// reach. Example: with row 0 selected, Up gives 0 - 1 = -1, which fails the test, and the
// description stays as it is.
bool WinErrors::ErrorsListBox_KeyDown(const QString& key) {
    framework::guarded(location("WinErrors.ErrorsListBox.KeyDown"), [&] {
        const int selected = ErrorsListBox->selectedIndex();
        if (key == upArrow && selected - 1 >= 0)
            showRowDescription(selected - 1);
        else if (key == downArrow && selected + 1 <= ErrorsListBox->rowCount() - 1)
            showRowDescription(selected + 1);
    });
    // The list then moves the selection as usual.
    return false;
}

// Returning true keeps the window open, only hidden. Returning false lets the close go on, either
// while the application quits or after endProgramWhenAlone has asked it to quit.
bool WinErrors::eventCancelClose(bool appQuitting) {
    return framework::guarded(location("WinErrors.CancelClose"), [&] {
        if (appQuitting || endProgramWhenAlone())
            return false;
        hide();
        return true;
    });
}

void WinErrors::eventClose() {
    // Closed for good: the next message makes a new window.
    forget(this);
    // deleteLater waits until control is back in the event loop, so the close handling still
    // running on this object completes first.
    deleteLater();
}
