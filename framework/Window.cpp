/*
 * Lays out a top-level window's controls on a content widget and routes its input to overridable
 * event handlers. place() records each control's rect and its gaps to the content's far edges; on
 * every content resize, applyLocks recomputes each live control's geometry from those records and
 * its edge locks. Key, mouse and close events run their handlers under dispatch and go on to
 * QMainWindow when a handler leaves them unhandled. A mouse press on the window handle gives this
 * window the keyboard and raises it through the stacking module. Return, Enter and Escape click
 * the default and cancel buttons.
 */
#include "framework/Window.h"

#include "framework/Application.h"
#include "framework/Guard.h"
#include "framework/keyboard/KeyRouting.h"
#include "framework/keyboard/WindowKeyboard.h"
#include "framework/KeyText.h"
#include "framework/MenuBar.h"
#include "framework/stacking/StackingCheck.h"
#include "framework/stacking/WindowStacking.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace framework {
namespace {

// A start and a length along one axis, in the content widget's coordinates.
struct Span {
    int start = 0;
    int length = 0;
};

// A control's place along one axis: locked to both edges it stretches with the window, locked
// to the far edge alone it moves with it, otherwise it stays.
Span spanAlong(bool nearLocked, bool farLocked, int start, int length, int farGap, int total) {
    // Both edges locked: the start stays and the length fills what the far gap leaves, e.g. total
    // 400, start 20, gap 30 gives length 350, and never below 0.
    if (nearLocked && farLocked)
        return {start, std::max(0, total - start - farGap)};
    // Far edge alone: the length stays and the start keeps the far gap, e.g. total 400, gap 30,
    // length 100 starts at 270.
    if (farLocked)
        return {total - farGap - length, length};
    return {start, length};
}

} // namespace

Window::Window(QWidget* parent) : QMainWindow(parent), m_content(new QWidget(this)) {
    setCentralWidget(m_content);
    // Its Resize events drive applyLocks for every placement.
    m_content->installEventFilter(this);
    setHasBackColor(false);
    // The window is in the stacking order for its whole life; the destructor takes it out again.
    stacking::add(*this);
    keyrouting::start();
}

Window::~Window() {
    stacking::remove(*this);
}

Window* Window::frontWindow() {
    return stacking::front();
}

void Window::windowCreated() {
    eventOpen();
}

void Window::place(QWidget* control, const QRect& rect, Locks locks) {
    control->setParent(m_content);
    // Entries whose control has gone null are dropped here, so the list does not keep growing with
    // dead entries.
    std::erase_if(m_placements, [](const Placement& placement) { return !placement.control; });
    m_placements.push_back(Placement{control, locks});
    // Records the rect and the gaps to the content's far edges, which later resizes keep for
    // locked edges.
    setControlGeometry(control, rect);
    control->show();
}

void Window::setControlGeometry(QWidget* control, const QRect& rect) {
    control->setGeometry(rect);
    // A control that was not placed through place() only gets its geometry; no locks follow it.
    Placement* placement = placementOf(control);
    if (!placement)
        return;
    placement->left = rect.left();
    placement->top = rect.top();
    placement->width = rect.width();
    placement->height = rect.height();
    // The gaps are measured against the content's current size, e.g. content width 400, left 20,
    // width 100 gives a right gap of 280.
    placement->rightGap = m_content->width() - rect.left() - rect.width();
    placement->bottomGap = m_content->height() - rect.top() - rect.height();
}

void Window::setContentSize(int width, int height) {
    // The window's size covers the content plus a visible menu bar, so the content itself gets
    // exactly width by height.
    const int menuHeight = isMenuBarVisible() ? menuBar()->sizeHint().height() : 0;
    if (m_resizable)
        resize(width, height + menuHeight);
    else
        setFixedSize(width, height + menuHeight);
    m_content->resize(width, height);
    // The gaps were measured against the old content size; re-recording each live control's
    // current geometry measures them against the new one.
    for (Placement& placement : m_placements) {
        if (placement.control)
            setControlGeometry(placement.control, placement.control->geometry());
    }
}

void Window::setResizable(bool on) {
    m_resizable = on;
    // Only the maximise button follows resizability.
    setFrameHint(Qt::WindowMaximizeButtonHint, on);
    if (on) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // A fixed size pins the current size as both minimum and maximum.
        setFixedSize(size());
    }
}

void Window::setHasCloseBox(bool on) {
    m_hasCloseBox = on;
    setFrameHint(Qt::WindowCloseButtonHint, on);
}

void Window::setFrameHint(Qt::WindowType hint, bool on) {
    // Once the frame is customised it shows only the buttons whose hints are set, so it starts
    // from the full set.
    if (!windowFlags().testFlag(Qt::CustomizeWindowHint))
        setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                       Qt::WindowCloseButtonHint);
    setWindowFlag(hint, on);
}

void Window::bringDefaultButtonIntoView() {
    // Only a scrolled window with a default button has anything to bring into view.
    if (m_scrollArea && m_defaultButton)
        m_scrollArea->ensureWidgetVisible(m_defaultButton);
}

void Window::scrollContent() {
    // Only the first call wraps the content; later calls change nothing.
    if (m_scrollArea)
        return;
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The keys stay with the controls: the area scrolls by its bars and the wheel.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    // takeCentralWidget hands the content back without deleting it; its size is taken first and
    // set again after setWidget, so the scrolled area keeps the content's own size.
    QWidget* content = takeCentralWidget();
    const QSize contentSize = content->size();
    m_scrollArea->setWidget(content);
    content->resize(contentSize);
    setCentralWidget(m_scrollArea);
    // A window on screen takes a new size only once the window system has given it, after the
    // fit that asked for it; the range to scroll changes then.
    for (const QScrollBar* bar :
         {m_scrollArea->horizontalScrollBar(), m_scrollArea->verticalScrollBar()})
        connect(bar, &QScrollBar::rangeChanged, this, [this] { bringDefaultButtonIntoView(); });
}

int Window::controlCount() const {
    // Counts live controls only; control() skips dead entries the same way, so its indexes run
    // from 0 to this count minus 1.
    return static_cast<int>(
        std::count_if(m_placements.begin(), m_placements.end(),
                      [](const Placement& placement) { return !placement.control.isNull(); }));
}

QWidget* Window::control(int index) const {
    // The index counts live controls in placement order, e.g. with entries A, dead, B, index 1
    // gives B.
    int live = 0;
    for (const Placement& placement : m_placements) {
        if (placement.control.isNull())
            continue;
        if (live++ == index)
            return placement.control;
    }
    // Reached by a negative index or one at or past the live count.
    throw OutOfBoundsException(
        QStringLiteral("the window has no control %1 of %2").arg(index).arg(controlCount()));
}

Window::Placement* Window::placementOf(QWidget* control) {
    for (Placement& placement : m_placements) {
        if (placement.control == control)
            return &placement;
    }
    // Null for a control that was never placed.
    return nullptr;
}

void Window::applyLocks(Placement& placement) const {
    if (!placement.control)
        return;
    const auto locked = [&](Lock edge) { return placement.locks.testFlag(edge); };
    // Each axis is worked out on its own from the recorded start, size and far gap against the
    // content's new size.
    const Span horizontal = spanAlong(locked(Lock::Left), locked(Lock::Right), placement.left,
                                      placement.width, placement.rightGap, m_content->width());
    const Span vertical = spanAlong(locked(Lock::Top), locked(Lock::Bottom), placement.top,
                                    placement.height, placement.bottomGap, m_content->height());
    placement.control->setGeometry(horizontal.start, vertical.start, horizontal.length,
                                   vertical.length);
}

bool Window::eventFilter(QObject* watched, QEvent* event) {
    // Every content resize lays all placements out again from their recorded rects rather than
    // their current geometry, so repeated resizes do not pile up rounding.
    if (watched == m_content && event->type() == QEvent::Resize) {
        for (Placement& placement : m_placements)
            applyLocks(placement);
    }
    // A click anywhere on the window brings it forward, as a window manager does; without one
    // nothing else would.
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress) {
        // The keyboard goes to the window clicked; a window that refused it to the window manager
        // takes it from the user's click. The others refuse it before they are raised: a window
        // manager may give the keyboard to a window raised over its owner (xfwm4 does).
        keyboard::refuseAllBut(windowHandle());
        if (keyboard::accept(*this))
            takeKeyboard();
        keyboard::setOwner(*this, keyboard::Occasion::Click);
        // Raising runs under dispatch like the event handlers, and a stacking check is scheduled
        // after it as a change made by the program.
        dispatch("a window brought forward by a click", [this] { stacking::raiseInFront(*this); });
        stacking::putRightSoon(stacking::Change::ByProgram);
    }
    // The filter only watches: the event goes on through the base class.
    return QMainWindow::eventFilter(watched, event);
}

void Window::setMenuBar(const MenuBar& menuBar) {
    // The bar attaches itself; the window keeps no pointer to it.
    menuBar.attachTo(this);
}

void Window::useApplicationMenuBar() {
    // Without an application or its menu bar the window keeps whatever bar it has.
    if (const Application* application = Application::current();
        application && application->menuBar())
        setMenuBar(*application->menuBar());
}

void Window::useApplicationShortcuts() {
    // Without an application menu bar no shortcuts are attached.
    if (const Application* application = Application::current();
        application && application->menuBar())
        application->menuBar()->attachShortcutsTo(this);
}

void Window::setMenuBarVisible(bool visible) {
    // menuBar() would create an empty bar when there is none, so the menu widget is checked first.
    if (QMenuBar* bar = QMainWindow::menuWidget() ? QMainWindow::menuBar() : nullptr)
        bar->setVisible(visible);
}

bool Window::isMenuBarVisible() const {
    const QWidget* bar = menuWidget();
    // isHidden rather than isVisible, so a bar set visible counts even before the window itself is
    // shown.
    return bar && !bar->isHidden();
}

void Window::setHasBackColor(bool on) {
    m_hasBackColor = on;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, backgroundColour());
    setPalette(palette);
    // Auto-fill stays on in both cases, so a plain background is painted too.
    setAutoFillBackground(true);
}

void Window::setPlainBackground(const QColor& color) {
    // Applies the palette again with the current choice, so the new colour shows at once while the
    // back colour is off.
    m_plainBackground = color;
    setHasBackColor(m_hasBackColor);
}

QColor Window::backgroundColour() const {
    // While the back colour is off, a set plain background wins; otherwise the application
    // palette's window colour is used.
    if (m_hasBackColor)
        return m_backColor;
    return m_plainBackground.value_or(QApplication::palette().color(QPalette::Window));
}

void Window::setBackColor(const QColor& color) {
    // Shows at once only while the back colour is on; otherwise it is kept for later.
    m_backColor = color;
    setHasBackColor(m_hasBackColor);
}

void Window::refresh(bool erase) {
    (void)erase;
    // The erase flag has no effect; update() schedules a repaint of the whole window.
    update();
}

void Window::setDefaultButton(QPushButton* button) {
    // Only one button is the default at a time.
    if (m_defaultButton)
        m_defaultButton->setDefault(false);
    m_defaultButton = button;
    // button must not be null: it is dereferenced here.
    button->setDefault(true);
    bindButtonKeys();
}

void Window::setCancelButton(QPushButton* button) {
    m_cancelButton = button;
    bindButtonKeys();
}

void Window::bindButtonKeys() {
    // The shortcuts are made once; they read m_defaultButton and m_cancelButton when pressed, so
    // later button changes need no new ones.
    if (m_buttonKeysBound)
        return;
    m_buttonKeysBound = true;
    // A hidden or disabled button ignores its key, as it would ignore a click.
    const auto press = [this](QPushButton* button) {
        if (button && button->isEnabled() && button->isVisibleTo(this))
            button->click();
    };
    // Both the main Return key and the keypad Enter press the default button.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this, press] { press(m_defaultButton); });
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this, press] { press(m_cancelButton); });
}

bool Window::event(QEvent* event) {
    // A key press that matches an action's shortcut is taken here and goes no further into Qt's
    // handling.
    if (event->type() == QEvent::KeyPress && triggerShortcut(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    const bool handled = QMainWindow::event(event);
    // A window manager frames the window once it is on screen, and the frame may take it past
    // the screen's edge, or off the place it was given. The user's own moves leave the frame as
    // it was.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        (!m_resizable || m_placing) && isVisible() && currentFrameMargins() != m_knownFrame)
        QTimer::singleShot(0, this, [this] {
            // Checked again after the event loop turns, since the window may have been hidden or
            // its margins settled by then.
            dispatch("a window kept on its screen", [this] {
                if (isVisible() && currentFrameMargins() != m_knownFrame)
                    takeInFrame();
            });
        });
    return handled;
}

bool Window::triggerShortcut(const QKeyEvent& event) {
    // Auto-repeat and modifier-only presses never trigger an action.
    if (event.isAutoRepeat() || isModifierOnly(event))
        return false;
    // The keypad modifier is dropped, so a keypad digit matches a shortcut on the same digit.
    const QKeySequence keys(
        QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    std::vector<QAction*> matching;
    for (QAction* action : actions()) {
        if (action->isEnabled() && action->shortcuts().contains(keys))
            matching.push_back(action);
    }
    // Two actions on one key are ambiguous: Qt runs neither, and neither does this.
    if (matching.size() == 1)
        dispatch("a window's menu shortcut", [&] { matching.front()->trigger(); });
    // True even when two actions match and neither runs, so the ambiguous key is still swallowed.
    return !matching.empty();
}

void Window::keyPressEvent(QKeyEvent* event) {
    const bool handled =
        dispatch("a window's KeyDown event", [&] { return eventKeyDown(keyText(*event)); });
    if (!handled)
        QMainWindow::keyPressEvent(event);
}

void Window::keyReleaseEvent(QKeyEvent* event) {
    const bool handled =
        dispatch("a window's KeyUp event", [&] { return eventKeyUp(keyText(*event)); });
    if (!handled)
        QMainWindow::keyReleaseEvent(event);
}

void Window::mousePressEvent(QMouseEvent* event) {
    // Positions are given in content coordinates, below any menu bar.
    const QPoint position = m_content->mapFrom(this, event->position().toPoint());
    const bool handled =
        dispatch("a window's MouseDown event", [&] { return eventMouseDown(position); });
    if (!handled)
        QMainWindow::mousePressEvent(event);
}

void Window::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint position = m_content->mapFrom(this, event->position().toPoint());
    // MouseUp cannot consume the release: Qt always sees it as well.
    dispatch("a window's MouseUp event", [&] { eventMouseUp(position); });
    QMainWindow::mouseReleaseEvent(event);
}

void Window::closeEvent(QCloseEvent* event) {
    const Application* application = Application::current();
    const bool quitting = application && application->isQuitting();
    // Without a close box only quitting closes the window, and neither close handler is asked.
    if (!m_hasCloseBox && !quitting) {
        event->ignore();
        return;
    }
    const bool keepOpen =
        dispatch("a window's CancelClose event", [&] { return eventCancelClose(quitting); });
    // CancelClose returning true keeps the window open; Close runs only after the close is
    // accepted.
    if (keepOpen) {
        event->ignore();
        return;
    }
    event->accept();
    dispatch("a window's Close event", [this] { eventClose(); });
}

} // namespace framework
