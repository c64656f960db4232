#include "framework/Window.h"

#include "framework/Application.h"
#include "framework/DrawingSurface.h"
#include "framework/Exceptions.h"
#include "framework/Guard.h"
#include "framework/KeyRouting.h"
#include "framework/KeyText.h"
#include "framework/MenuBar.h"
#include "framework/ScreenFit.h"
#include "framework/StackingCheck.h"
#include "framework/WindowKeyboard.h"
#include "framework/WindowMapping.h"
#include "framework/WindowStacking.h"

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
#include <QtMath>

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
// How often, and how many times at most, a window placed by a rule is looked at on the X server
// once shown; how many times it is placed again meanwhile, and how many looks in a row it must
// stand where the rule puts it, framed, to count as placed.
constexpr int placingCheckMs = 100;
constexpr int placingChecks = 50;
constexpr int placingMoves = 5;
constexpr int placedChecks = 5;

const QScreen* mainScreen() {
    return QGuiApplication::primaryScreen();
}

bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The monitor of screen in pixels as the window system has it: scaled from points, its size may be
// a pixel off.
QRect monitorInPixels(const QScreen& screen) {
    const QRect points = screen.geometry();
    return serverMonitorRect(screen.name())
        .value_or(QRect(points.topLeft(), points.size() * screen.devicePixelRatio()));
}

// The part of monitor that panels leave, in pixels: scaled from points, their share of it may be a
// pixel off.
QRect areaInPixels(const QRect& monitor) {
    const QRect area = serverWorkArea().value_or(monitor).intersected(monitor);
    return area.isEmpty() ? monitor : area;
}

// The available area of screen in points, for a window in a frame of margins frame (in points) to
// fit into. Where Qt scales its points to pixels, the area in whole points may reach past the
// pixels that the screen has, and Qt rounds the frame and the window's size: on X11 the room is
// counted in pixels then, with the frame that the server shows once a window manager framed it.
QRect fittingArea(const QScreen& screen, const QWindow* handle, const QMargins& frame) {
    const QRect area = screen.availableGeometry();
    const qreal pixelsPerPoint = screen.devicePixelRatio();
    if (qFuzzyCompare(pixelsPerPoint, 1) || !onX11())
        return area;
    QSize framePixels(qCeil((frame.left() + frame.right()) * pixelsPerPoint),
                      qCeil((frame.top() + frame.bottom()) * pixelsPerPoint));
    const std::optional<ServerFrame> shown = handle ? serverFrame(*handle) : std::nullopt;
    const std::optional<QRect> client = handle ? serverClientRect(*handle) : std::nullopt;
    if (shown && shown->framed && client)
        framePixels = shown->rect.size() - client->size();
    const QSize pixels = areaInPixels(monitorInPixels(screen)).size() - framePixels;
    const QSize room(wholePointsIn(pixels.width(), pixelsPerPoint),
                     wholePointsIn(pixels.height(), pixelsPerPoint));
    return QRect(area.topLeft(), room.grownBy(frame)).intersected(area);
}

} // namespace

Window::Window(QWidget* parent) : QMainWindow(parent), m_content(new QWidget(this)) {
    setCentralWidget(m_content);
    m_content->installEventFilter(this);
    setHasBackColor(false);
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
    m_placing = [](const QRect&, const QRect& area, const QSize& frameSize, qreal) {
        return centredIn(area, frameSize);
    };
    placeOnScreen();
}

void Window::placeAtRightEdge(int top) {
    m_placing = [top](const QRect& screen, const QRect& area, const QSize& frameSize,
                      qreal pixelsPerPoint) {
        return atRightEdgeOf(screen, area, frameSize, qRound(top * pixelsPerPoint));
    };
    placeOnScreen();
}

void Window::placeOnScreen() {
    const QScreen* screen = mainScreen();
    if (!screen || !m_placing)
        return;
    move(m_placing(screen->geometry(), screen->availableGeometry(), frameGeometry().size(), 1));
    if (!qFuzzyCompare(screen->devicePixelRatio(), 1))
        placeInPixels(*screen);
}

QPoint Window::framePlaceInPixels(const QScreen& screen, const QSize& frameSize) const {
    const QRect monitor = monitorInPixels(screen);
    return m_placing(monitor, areaInPixels(monitor), frameSize, screen.devicePixelRatio());
}

void Window::placeInPixels(const QScreen& screen) {
    const QWindow* handle = windowHandle();
    const std::optional<ServerFrame> frame =
        handle && isVisible() && m_placing ? serverFrame(*handle) : std::nullopt;
    // A window manager places the window as it frames it.
    if (!frame || !frame->framed)
        return;
    if (const QPoint wanted = framePlaceInPixels(screen, frame->rect.size());
        frame->rect.topLeft() != wanted)
        moveFrameOnServer(*handle, wanted);
}

void Window::keepPlacedSoon() {
    if (!m_placing || !onX11())
        return;
    m_placingChecksLeft = placingChecks;
    m_placingMovesLeft = placingMoves;
    m_placedChecksInARow = 0;
    if (!m_placingTimer) {
        m_placingTimer = new QTimer(this);
        m_placingTimer->setInterval(placingCheckMs);
        connect(m_placingTimer, &QTimer::timeout, this, [this] {
            dispatch("a window kept where it was placed", [this] { keepPlaced(); });
        });
    }
    m_placingTimer->start();
}

void Window::keepPlaced() {
    const QScreen* screen = mainScreen();
    const QWindow* handle = windowHandle();
    const std::optional<ServerFrame> frame =
        handle && isVisible() && !isMinimized() && m_placing ? serverFrame(*handle) : std::nullopt;
    if (!screen || !frame) {
        m_placingTimer->stop();
        return;
    }
    // Qt learns the frame's margins afresh when the window manager announces them, which may be
    // after the window last moved: the window is fitted again then.
    if (frame->framed && currentFrameMargins() != m_knownFrame)
        takeInFrame();
    // A window manager places the window as it frames it.
    if (frame->framed) {
        const QPoint wanted = framePlaceInPixels(*screen, frame->rect.size());
        if (frame->rect.topLeft() == wanted) {
            ++m_placedChecksInARow;
        } else {
            m_placedChecksInARow = 0;
            if (m_placingMovesLeft > 0) {
                --m_placingMovesLeft;
                moveFrameOnServer(*handle, wanted);
            }
        }
    }
    if (m_placedChecksInARow < placedChecks && --m_placingChecksLeft > 0)
        return;
    m_placingTimer->stop();
    // Placed with the frame a window manager gave it, the window is the user's to move.
    if (windowManagerRuns())
        m_placing = nullptr;
}

void Window::fillMonitorInPixels() {
    // A window manager fills the monitor itself.
    const QScreen* screen = mainScreen();
    const QWindow* handle = windowHandle();
    if (!screen || !handle || windowManagerRuns())
        return;
    // Where Qt scales, the screen's size in whole points may be a pixel larger than the monitor.
    const std::optional<QRect> monitor = serverMonitorRect(screen->name());
    const std::optional<QRect> client = serverClientRect(*handle);
    if (monitor && client && *client != *monitor)
        setClientRectOnServer(*handle, *monitor);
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
    // A window placed by a rule lies on the main screen, where the rule puts it.
    const QScreen* screen = m_placing || !this->screen() ? mainScreen() : this->screen();
    if (!screen)
        return;
    // The window asks for its content and menu bar whole.
    const int menuHeight = isMenuBarVisible() ? menuBar()->sizeHint().height() : 0;
    const QSize wanted = m_content->size() + QSize(0, menuHeight);
    const QMargins frame = currentFrameMargins();
    const QRect area = fittingArea(*screen, windowHandle(), frame);
    const int scrollBarExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    ScreenFit fit = fitIntoArea(area, frame, wanted, pos(), scrollBarExtent);
    // A window placed by a rule goes where the rule puts it at the size that it gets: wider by a
    // scroll bar, say.
    if (m_placing)
        fit = fitIntoArea(area, frame, wanted,
                          m_placing(screen->geometry(), area, fit.clientSize.grownBy(frame), 1),
                          scrollBarExtent);
    if (fit.scrolls)
        scrollContent();
    if (size() != fit.clientSize)
        setFixedSize(fit.clientSize);
    if (fit.framePosition != pos())
        move(fit.framePosition);
}

void Window::takeInFrame() {
    m_knownFrame = currentFrameMargins();
    fitOnScreen();
    placeOnScreen();
    // Placed with the frame the window manager gave it, the window is the user's to move; on X11
    // once it has been seen to stand there (see keepPlacedSoon).
    if (!m_knownFrame.isNull() && !onX11())
        m_placing = nullptr;
    bringDefaultButtonIntoView();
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
    // A window on screen takes a new size only once the window system has given it, after the
    // fit that asked for it; the range to scroll changes then.
    for (const QScrollBar* bar :
         {m_scrollArea->horizontalScrollBar(), m_scrollArea->verticalScrollBar()})
        connect(bar, &QScrollBar::rangeChanged, this, [this] { bringDefaultButtonIntoView(); });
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
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress) {
        // The keyboard goes to the window clicked; a window that refused it to the window manager
        // takes it from the user's click. The others refuse it before they are raised: a window
        // manager may give the keyboard to a window raised over its owner (xfwm4 does).
        keyboard::refuseAllBut(windowHandle());
        if (keyboard::accept(*this))
            takeKeyboard();
        keyboard::setOwner(*this, keyboard::Occasion::Click);
        dispatch("a window brought forward by a click", [this] { stacking::raiseInFront(*this); });
        stacking::putRightSoon(stacking::Change::ByProgram);
    }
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
    stacking::raiseInFront(*this);
    stacking::moveToFront(*this);
    if (takesKeyboard)
        takeKeyboard();
}

void Window::takeKeyboard() {
    keyboard::refuseAllBut(windowHandle());
    keyboard::accept(*this);
    keyboard::setOwner(*this, keyboard::Occasion::Change);
    if (QWindow* handle = windowHandle())
        handle->requestActivate();
}

bool Window::isTheOnlyVisibleWindow() const {
    return stacking::isTheOnlyVisible(*this);
}

void Window::passKeyboardOn(const QWidget* leaving) {
    if (const Application* application = Application::current();
        application && application->isQuitting())
        return;
    Window* next = stacking::nextForKeyboard(leaving);
    if (!next)
        return;
    // Once the event loop turns: a window hidden only to be shown again at once (the play window
    // changing its background) keeps the keyboard, rather than lend it for a moment to another
    // window, from which some window managers never give it back (xfwm4 and fluxbox).
    QTimer::singleShot(0, next, [next, leaving = QPointer<const QWidget>(leaving)] {
        dispatch("a window handing the keyboard on", [next, &leaving] {
            if (leaving && leaving->isVisible())
                return;
            stacking::raiseInFront(*next);
            next->takeKeyboard();
        });
    });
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
        for (Window* window : stacking::windows())
            window->showIfPending();
    }
    const bool hides = !visible && isVisible();
    if (visible) {
        m_knownFrame = currentFrameMargins();
        fitOnScreen();
        keyboard::refuseUnlessHeld(*this);
        if (stacking::belongToFullScreenWindow(*this)) {
            // Mapped again, so that the window manager reads whom it belongs to.
            QMainWindow::setVisible(false);
        }
    }
    QMainWindow::setVisible(visible);
    if (visible) {
        stacking::announceOwner(*this);
        // Sees the clicks on every control of the window; installing it again changes nothing.
        if (QWindow* handle = windowHandle())
            handle->installEventFilter(this);
        // A window made just now may have learnt its frame only as it went on screen.
        if (currentFrameMargins() != m_knownFrame) {
            takeInFrame();
        } else {
            // Without a window manager the window is placed in pixels at once; under one, once
            // it is framed (see keepPlacedSoon).
            if (const QScreen* screen = mainScreen(); screen && m_placing)
                placeInPixels(*screen);
            bringDefaultButtonIntoView();
        }
        if (m_keepsFullScreen)
            fillMonitorInPixels();
        keepPlacedSoon();
        stacking::moveToFront(*this);
        stacking::reclaimWindowsOf(*this);
        checkOnScreenSoon(onScreenAttempts);
    } else if (hides) {
        passKeyboardOn(this);
    }
    stacking::putRightSoon(stacking::Change::ByProgram);
}

void Window::checkOnScreenSoon(int attemptsLeft) {
    if (attemptsLeft <= 0 || !onX11())
        return;
    QTimer::singleShot(onScreenCheckMs, this, [this, attemptsLeft] {
        dispatch("a window's check that it is on screen", [this, attemptsLeft] {
            const QWindow* handle = windowHandle();
            if (!handle || !isVisible() || isMinimized() || !isUnmappedOnX11(*handle))
                return;
            showAgain(attemptsLeft - 1);
        });
    });
}

void Window::showAgain() {
    if (isVisible() && !isMinimized())
        showAgain(onScreenAttempts);
}

void Window::showAgain(int checksLeft) {
    // Hidden properly first, and shown again only once the manager has had the time to let it
    // go: a map that follows an unmap at once is what it missed.
    const bool takesKeyboard = m_takesKeyboardWhenShown || isTheOnlyVisibleWindow();
    QMainWindow::setVisible(false);
    m_reshowPending = true;
    QTimer::singleShot(onScreenCheckMs, this, [this, checksLeft, takesKeyboard] {
        dispatch("a window shown again", [this, checksLeft, takesKeyboard] {
            // Unless the program has shown or hidden it meanwhile.
            if (!std::exchange(m_reshowPending, false))
                return;
            QMainWindow::setVisible(true);
            // A window manager may place a window mapped anew by its own rules.
            keepPlacedSoon();
            stacking::announceOwner(*this);
            stacking::reclaimWindowsOf(*this);
            stacking::raiseInFront(*this);
            if (takesKeyboard)
                takeKeyboard();
            // The window system's doing, not a change of the program's: the check that follows
            // asks for no more than the one that led here had left.
            stacking::putRightSoon(stacking::Change::ByWindowSystem);
            checkOnScreenSoon(checksLeft);
        });
    });
}

void Window::minimise() {
    showMinimized();
}

void Window::enterFullScreen() {
    m_keepsFullScreen = true;
    // A window manager fills the monitor that holds the window.
    if (const QScreen* screen = mainScreen())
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
    // the screen's edge, or off the place it was given. The user's own moves leave the frame as
    // it was.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        (!m_resizable || m_placing) && isVisible() && currentFrameMargins() != m_knownFrame)
        QTimer::singleShot(0, this, [this] {
            dispatch("a window kept on its screen", [this] {
                if (isVisible() && currentFrameMargins() != m_knownFrame)
                    takeInFrame();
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
        // A window that a window manager activates, on a click on its title bar say, comes
        // forward as one that the program brings forward: a floating window that belongs to
        // another window stops asking to stay above it.
        dispatch("a window brought forward by the window system",
                 [this] { stacking::raiseInFront(*this); });
        stacking::putRightSoon(stacking::Change::ByWindowSystem);
        stacking::moveToFront(*this);
        dispatch("a window's Activate event", [this] { eventActivate(); });
    }
    if (event->type() == QEvent::ActivationChange)
        keyboard::refuseAllBut(QGuiApplication::focusWindow());
}

void Window::keepFullScreen() {
    if (!m_keepsFullScreen)
        return;
    // Once the change has been handled, and only if it still holds. Qt asks only when its own idea
    // of the state differs, which on X11 may lag behind the window manager's, so the check of how
    // the windows stand also reads the state from the server.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !(windowState() & (Qt::WindowFullScreen | Qt::WindowMinimized)))
            setWindowState(windowState() | Qt::WindowFullScreen);
    });
    stacking::putRightSoon(stacking::Change::ByWindowSystem);
}

} // namespace framework
