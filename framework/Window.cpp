#include "framework/Window.h"

#include "framework/Application.h"
#include "framework/DrawingSurface.h"
#include "framework/Exceptions.h"
#include "framework/Guard.h"
#include "framework/KeyText.h"
#include "framework/MenuBar.h"
#include "framework/ScreenFit.h"
#include "framework/WindowMapping.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace framework {
namespace {

struct Span {
    int start = 0;
    int length = 0;
};

// A control's place along one axis: locked to both edges it stretches with the window, locked
// to the far edge alone it moves with it, otherwise it stays.
Span spanAlong(bool nearLocked, bool farLocked, int start, int length, int farGap, int total) {
    if (nearLocked && farLocked)
        return {start, std::max(0, total - start - farGap)};
    if (farLocked)
        return {total - farGap - length, length};
    return {start, length};
}

// How long after a show a window must be on screen, and how often it is mapped again when not.
constexpr int onScreenCheckMs = 300;
constexpr int onScreenAttempts = 3;

// Every window that exists, front to back.
std::vector<Window*>& windowOrder() {
    static std::vector<Window*> s_order;
    return s_order;
}

} // namespace

Window::Window(QWidget* parent) : QMainWindow(parent), m_content(new QWidget(this)) {
    setCentralWidget(m_content);
    m_content->installEventFilter(this);
    setHasBackColor(false);
    // A new window starts behind the others, until it is shown.
    windowOrder().push_back(this);
}

Window::~Window() {
    std::erase(windowOrder(), this);
}

Window* Window::frontWindow() {
    return windowOrder().empty() ? nullptr : windowOrder().front();
}

void Window::moveToFront() {
    std::vector<Window*>& order = windowOrder();
    std::erase(order, this);
    order.insert(order.begin(), this);
}

void Window::windowCreated() {
    eventOpen();
}

void Window::place(QWidget* control, const QRect& rect, Locks locks) {
    control->setParent(m_content);
    std::erase_if(m_placements, [](const Placement& placement) { return !placement.control; });
    m_placements.push_back(Placement{control, locks});
    setControlGeometry(control, rect);
    control->show();
}

void Window::setControlGeometry(QWidget* control, const QRect& rect) {
    control->setGeometry(rect);
    Placement* placement = placementOf(control);
    if (!placement)
        return;
    placement->left = rect.left();
    placement->top = rect.top();
    placement->width = rect.width();
    placement->height = rect.height();
    placement->rightGap = m_content->width() - rect.left() - rect.width();
    placement->bottomGap = m_content->height() - rect.top() - rect.height();
}

void Window::setContentSize(int width, int height) {
    const int menuHeight = isMenuBarVisible() ? menuBar()->sizeHint().height() : 0;
    if (m_resizable)
        resize(width, height + menuHeight);
    else
        setFixedSize(width, height + menuHeight);
    m_content->resize(width, height);
    for (Placement& placement : m_placements) {
        if (placement.control)
            setControlGeometry(placement.control, placement.control->geometry());
    }
}

void Window::setResizable(bool on) {
    m_resizable = on;
    setFrameHint(Qt::WindowMaximizeButtonHint, on);
    if (on) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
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

void Window::centreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

QMargins Window::currentFrameMargins() const {
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void Window::fitOnScreen() {
    // A window that can be resized is the user's, or the window manager's, to fit.
    if (m_resizable || m_keepsFullScreen || isMinimized())
        return;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    m_fittedFrame = currentFrameMargins();
    // The window asks for its content and menu bar whole.
    const int menuHeight = isMenuBarVisible() ? menuBar()->sizeHint().height() : 0;
    const QSize wanted = m_content->size() + QSize(0, menuHeight);
    const ScreenFit fit =
        fitIntoArea(screen->availableGeometry(), m_fittedFrame, wanted, pos(),
                    style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    if (fit.scrolls)
        scrollContent();
    if (size() != fit.clientSize)
        setFixedSize(fit.clientSize);
    if (fit.framePosition != pos())
        move(fit.framePosition);
}

void Window::bringDefaultButtonIntoView() {
    if (m_scrollArea && m_defaultButton)
        m_scrollArea->ensureWidgetVisible(m_defaultButton);
}

void Window::scrollContent() {
    if (m_scrollArea)
        return;
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The keys stay with the controls: the area scrolls by its bars and the wheel.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    QWidget* content = takeCentralWidget();
    const QSize contentSize = content->size();
    m_scrollArea->setWidget(content);
    content->resize(contentSize);
    setCentralWidget(m_scrollArea);
}

int Window::controlCount() const {
    return static_cast<int>(
        std::count_if(m_placements.begin(), m_placements.end(),
                      [](const Placement& placement) { return !placement.control.isNull(); }));
}

QWidget* Window::control(int index) const {
    int live = 0;
    for (const Placement& placement : m_placements) {
        if (placement.control.isNull())
            continue;
        if (live++ == index)
            return placement.control;
    }
    throw OutOfBoundsException(
        QStringLiteral("the window has no control %1 of %2").arg(index).arg(controlCount()));
}

Window::Placement* Window::placementOf(QWidget* control) {
    for (Placement& placement : m_placements) {
        if (placement.control == control)
            return &placement;
    }
    return nullptr;
}

void Window::applyLocks(Placement& placement) const {
    if (!placement.control)
        return;
    const auto locked = [&](Lock edge) { return placement.locks.testFlag(edge); };
    const Span horizontal = spanAlong(locked(Lock::Left), locked(Lock::Right), placement.left,
                                      placement.width, placement.rightGap, m_content->width());
    const Span vertical = spanAlong(locked(Lock::Top), locked(Lock::Bottom), placement.top,
                                    placement.height, placement.bottomGap, m_content->height());
    placement.control->setGeometry(horizontal.start, vertical.start, horizontal.length,
                                   vertical.length);
}

bool Window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::Resize) {
        for (Placement& placement : m_placements)
            applyLocks(placement);
    }
    // A click anywhere on the window brings it forward, as a window manager does; without one
    // nothing else would.
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress)
        dispatch("a window brought forward by a click", [this] { raiseInFront(); });
    return QMainWindow::eventFilter(watched, event);
}

void Window::setMenuBar(const MenuBar& menuBar) {
    menuBar.attachTo(this);
}

void Window::useApplicationMenuBar() {
    if (const Application* application = Application::current();
        application && application->menuBar())
        setMenuBar(*application->menuBar());
}

void Window::useApplicationShortcuts() {
    if (const Application* application = Application::current();
        application && application->menuBar())
        application->menuBar()->attachShortcutsTo(this);
}

void Window::setMenuBarVisible(bool visible) {
    if (QMenuBar* bar = QMainWindow::menuWidget() ? QMainWindow::menuBar() : nullptr)
        bar->setVisible(visible);
}

bool Window::isMenuBarVisible() const {
    const QWidget* bar = menuWidget();
    return bar && !bar->isHidden();
}

void Window::setHasBackColor(bool on) {
    m_hasBackColor = on;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, backgroundColour());
    setPalette(palette);
    setAutoFillBackground(true);
}

void Window::setPlainBackground(const QColor& color) {
    m_plainBackground = color;
    setHasBackColor(m_hasBackColor);
}

QColor Window::backgroundColour() const {
    if (m_hasBackColor)
        return m_backColor;
    return m_plainBackground.value_or(QApplication::palette().color(QPalette::Window));
}

void Window::setBackColor(const QColor& color) {
    m_backColor = color;
    setHasBackColor(m_hasBackColor);
}

void Window::showWindow() {
    // The one window on screen answers the keys, so that a key can always reach the program.
    const bool takesKeyboard = m_takesKeyboardWhenShown || isTheOnlyVisibleWindow();
    // Showing brings a minimised window back too, full screen when it was.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    floatAboveFullScreenWindow();
    raiseInFront();
    moveToFront();
    if (takesKeyboard)
        takeKeyboard();
}

void Window::floatAboveFullScreenWindow() {
    if (!isFloating())
        return;
    const auto fullScreen =
        std::find_if(windowOrder().begin(), windowOrder().end(), [this](const Window* window) {
            return window != this && window->m_keepsFullScreen && window->isVisible();
        });
    QWindow* handle = windowHandle();
    QWindow* parent = fullScreen == windowOrder().end() ? nullptr : (*fullScreen)->windowHandle();
    if (!handle || !parent)
        return;
    if (handle->transientParent() == parent) {
        // Whatever came and went since, the window manager may have forgotten it.
        announceTransientParent(*handle);
        return;
    }
    handle->setTransientParent(parent);
    // The window manager reads whom a window belongs to when it is mapped.
    QMainWindow::setVisible(false);
    QMainWindow::setVisible(true);
}

void Window::reclaimFloatingWindows() {
    const QWindow* handle = windowHandle();
    if (!handle)
        return;
    for (const Window* window : windowOrder()) {
        const QWindow* floating = window->windowHandle();
        if (window != this && window->isVisible() && floating &&
            floating->transientParent() == handle)
            announceTransientParent(*floating);
    }
}

void Window::raiseInFront() {
    keepAbove(true);
    raise();
    // A floating window that belongs to another window stays where it is, and lets a window
    // manager stack it among the others: the window brought forward, which the user asked for
    // or clicked, stands above it.
    const QWindow* handle = windowHandle();
    for (Window* window : windowOrder()) {
        if (window == this || !window->isVisible())
            continue;
        const QWindow* owner =
            window->windowHandle() ? window->windowHandle()->transientParent() : nullptr;
        const bool belongsHere = !owner || owner == handle;
        window->keepAbove(belongsHere);
        if (belongsHere && window->isFloating())
            window->raise();
    }
}

bool Window::isFloating() const {
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void Window::keepAbove(bool on) {
    QWindow* handle = windowHandle();
    if (isFloating() && handle && handle->flags().testFlag(Qt::WindowStaysOnTopHint) != on)
        handle->setFlag(Qt::WindowStaysOnTopHint, on);
}

void Window::takeKeyboard() {
    if (QWindow* handle = windowHandle())
        handle->requestActivate();
}

bool Window::isTheOnlyVisibleWindow() const {
    return std::none_of(windowOrder().begin(), windowOrder().end(), [this](const Window* window) {
        return window != this && window->isVisible();
    });
}

void Window::passKeyboardOn(const QWidget* leaving) {
    if (const Application* application = Application::current();
        application && application->isQuitting())
        return;
    // The front window of those that take the keyboard when shown, or else the front one.
    Window* next = nullptr;
    for (Window* window : windowOrder()) {
        if (window == leaving || !window->isVisible() || window->isMinimized())
            continue;
        if (window->m_takesKeyboardWhenShown) {
            next = window;
            break;
        }
        if (!next)
            next = window;
    }
    if (!next)
        return;
    // Another window that has the keyboard keeps it. Qt learns of a change of keyboard only once
    // the window system has answered, so the window that Qt names may already have lost it to the
    // one leaving, as on a quick click on a button that hides its window; asking again for the
    // window that gets it costs nothing.
    if (const QWidget* active = QApplication::activeWindow();
        active && active != leaving && active != next && active->isVisible())
        return;
    next->raiseInFront();
    next->takeKeyboard();
}

void Window::showWindowSoon() {
    m_showPending = true;
    QTimer::singleShot(0, this, [this] { showIfPending(); });
}

void Window::showIfPending() {
    if (std::exchange(m_showPending, false))
        showWindow();
}

void Window::setVisible(bool visible) {
    m_showPending = false;
    m_reshowPending = false;
    // A window waiting to be shown was asked first, so it goes on screen first, behind this one.
    if (visible) {
        for (Window* window : std::vector<Window*>(windowOrder()))
            window->showIfPending();
    }
    const bool hides = !visible && isVisible();
    if (visible)
        fitOnScreen();
    QMainWindow::setVisible(visible);
    if (visible) {
        // Sees the clicks on every control of the window; installing it again changes nothing.
        if (QWindow* handle = windowHandle())
            handle->installEventFilter(this);
        // A window made just now may have learnt its frame only as it went on screen.
        if (currentFrameMargins() != m_fittedFrame)
            fitOnScreen();
        bringDefaultButtonIntoView();
        moveToFront();
        reclaimFloatingWindows();
        checkOnScreenSoon(onScreenAttempts);
    } else if (hides) {
        passKeyboardOn(this);
    }
}

void Window::checkOnScreenSoon(int attemptsLeft) {
    if (attemptsLeft <= 0 || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QTimer::singleShot(onScreenCheckMs, this, [this, attemptsLeft] {
        dispatch("a window's check that it is on screen", [this, attemptsLeft] {
            const QWindow* handle = windowHandle();
            if (!handle || !isVisible() || isMinimized() || !isUnmappedOnX11(*handle))
                return;
            // Hidden properly first, and shown again only once the manager has had the time to
            // let it go: a map that follows an unmap at once is what it missed.
            const bool takesKeyboard = m_takesKeyboardWhenShown || isTheOnlyVisibleWindow();
            QMainWindow::setVisible(false);
            m_reshowPending = true;
            QTimer::singleShot(onScreenCheckMs, this, [this, attemptsLeft, takesKeyboard] {
                dispatch("a window shown again", [this, attemptsLeft, takesKeyboard] {
                    // Unless the program has shown or hidden it meanwhile.
                    if (!std::exchange(m_reshowPending, false))
                        return;
                    QMainWindow::setVisible(true);
                    reclaimFloatingWindows();
                    raiseInFront();
                    if (takesKeyboard)
                        takeKeyboard();
                    checkOnScreenSoon(attemptsLeft - 1);
                });
            });
        });
    });
}

void Window::minimise() {
    showMinimized();
}

void Window::enterFullScreen() {
    m_keepsFullScreen = true;
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    showFullScreen();
    m_surfacePreparation = prepareDrawingSurface(*this);
}

void Window::refresh(bool erase) {
    (void)erase;
    update();
}

void Window::setDefaultButton(QPushButton* button) {
    if (m_defaultButton)
        m_defaultButton->setDefault(false);
    m_defaultButton = button;
    button->setDefault(true);
    bindButtonKeys();
}

void Window::setCancelButton(QPushButton* button) {
    m_cancelButton = button;
    bindButtonKeys();
}

void Window::bindButtonKeys() {
    if (m_buttonKeysBound)
        return;
    m_buttonKeysBound = true;
    // A hidden or disabled button ignores its key, as it would ignore a click.
    const auto press = [this](QPushButton* button) {
        if (button && button->isEnabled() && button->isVisibleTo(this))
            button->click();
    };
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this, press] { press(m_defaultButton); });
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this, press] { press(m_cancelButton); });
}

bool Window::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && triggerShortcut(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    const bool handled = QMainWindow::event(event);
    // A window manager frames the window once it is on screen, and the frame may take it past
    // the screen's edge. The user's own moves leave the frame as it was.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !m_resizable &&
        isVisible() && currentFrameMargins() != m_fittedFrame)
        QTimer::singleShot(0, this, [this] {
            dispatch("a window kept on its screen", [this] {
                if (!isVisible() || currentFrameMargins() == m_fittedFrame)
                    return;
                fitOnScreen();
                bringDefaultButtonIntoView();
            });
        });
    return handled;
}

bool Window::triggerShortcut(const QKeyEvent& event) {
    if (event.isAutoRepeat() || isModifierOnly(event))
        return false;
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
    const QPoint position = m_content->mapFrom(this, event->position().toPoint());
    const bool handled =
        dispatch("a window's MouseDown event", [&] { return eventMouseDown(position); });
    if (!handled)
        QMainWindow::mousePressEvent(event);
}

void Window::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint position = m_content->mapFrom(this, event->position().toPoint());
    dispatch("a window's MouseUp event", [&] { eventMouseUp(position); });
    QMainWindow::mouseReleaseEvent(event);
}

void Window::closeEvent(QCloseEvent* event) {
    const Application* application = Application::current();
    const bool quitting = application && application->isQuitting();
    if (!m_hasCloseBox && !quitting) {
        event->ignore();
        return;
    }
    const bool keepOpen =
        dispatch("a window's CancelClose event", [&] { return eventCancelClose(quitting); });
    if (keepOpen) {
        event->ignore();
        return;
    }
    event->accept();
    dispatch("a window's Close event", [this] { eventClose(); });
}

void Window::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Only the window system's own changes: the program's go as it asks.
    if (event->type() == QEvent::WindowStateChange && event->spontaneous())
        keepFullScreen();
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        moveToFront();
        dispatch("a window's Activate event", [this] { eventActivate(); });
    }
}

void Window::keepFullScreen() {
    if (!m_keepsFullScreen)
        return;
    // Once the change has been handled, and only if it still holds.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !(windowState() & (Qt::WindowFullScreen | Qt::WindowMinimized)))
            setWindowState(windowState() | Qt::WindowFullScreen);
    });
}

} // namespace framework
