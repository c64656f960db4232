// How a window comes on screen and goes, with the keyboard and the stacking that go with it, and
// how it is kept full screen and on screen where a window manager lets it go.
#include "framework/Window.h"

#include "framework/Application.h"
#include "framework/drawing/DrawingSurface.h"
#include "framework/Guard.h"
#include "framework/keyboard/WindowKeyboard.h"
#include "framework/stacking/StackingCheck.h"
#include "framework/stacking/WindowStacking.h"
#include "framework/x11/WindowMapping.h"
#include "framework/x11/X11Display.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace framework {
namespace {

// How long after a show a window must be on screen, and how often it is mapped again when not.
constexpr int onScreenCheckMs = 300;
constexpr int onScreenAttempts = 3;
// How often it is looked at while a window manager holds it in its frame without showing it.
constexpr int onScreenLooks = 20;
// How often a window shown again looks whether the window manager has taken in its hiding, and how
// long it waits for that at most: a manager that never says so gets the window mapped all the same.
constexpr int withdrawalLookMs = 10;
constexpr int withdrawalWaitMs = 3000;
} // namespace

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
    if (!visible)
        stopAwaitingWithdrawal();
    // A window waiting to be shown was asked first, so it goes on screen first, behind this one.
    if (visible) {
        for (Window* window : stacking::windows())
            window->showIfPending();
    }
    const bool hides = !visible && isVisible();
    if (visible) {
        // A window manager reads the state as it takes the window in; one may have taken full
        // screen away while the window was shown before (i3 does, when another window is
        // activated).
        if (m_keepsFullScreen && m_fullScreenTakenAway &&
            !(windowState() & (Qt::WindowFullScreen | Qt::WindowMinimized)))
            setWindowState(windowState() | Qt::WindowFullScreen);
        m_knownFrame = currentFrameMargins();
        fitOnScreen();
        keyboard::refuseUnlessHeld(*this);
        if (stacking::belongToFullScreenWindow(*this)) {
            // Mapped again, so that the window manager reads whom it belongs to.
            QMainWindow::setVisible(false);
        }
    }
    if (visible)
        mapWhenWithdrawn();
    else
        QMainWindow::setVisible(false);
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
            if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && m_placing)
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
    checkOnScreenSoon(attemptsLeft, onScreenLooks);
}

void Window::checkOnScreenSoon(int attemptsLeft, int looksLeft) {
    if (attemptsLeft <= 0 || looksLeft <= 0 || !x11::onX11())
        return;
    QTimer::singleShot(onScreenCheckMs, this, [this, attemptsLeft, looksLeft] {
        dispatch("a window's check that it is on screen", [this, attemptsLeft, looksLeft] {
            const QWindow* handle = windowHandle();
            if (!handle || !isVisible() || isMinimized() || m_withdrawalTimer)
                return;
            if (isLetGoOnX11(*handle)) {
                showAgain(attemptsLeft - 1);
                return;
            }
            // Still in the window manager's frame and not on screen: a busy one has yet to show
            // it, or to finish letting it go.
            if (isUnmappedOnX11(*handle))
                checkOnScreenSoon(attemptsLeft, looksLeft - 1);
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
            mapWhenWithdrawn();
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

void Window::mapWhenWithdrawn() {
    // Only a window that the program hid waits: a show of a window already shown (or already
    // waiting) maps nothing anew, and a window manager that is taking it in just now has written
    // its state before mapping it.
    const QWindow* handle = windowHandle();
    if (isVisible() || !handle || !windowManagerRuns() || !awaitsWithdrawalOnX11(*handle)) {
        QMainWindow::setVisible(true);
        return;
    }
    // Shown for the program at once, so that the keyboard and the stacking count it on screen, and
    // mapped once the window manager has withdrawn it.
    setAttribute(Qt::WA_DontShowOnScreen, true);
    QMainWindow::setVisible(true);
    m_withdrawalTimer = new QTimer(this);
    m_withdrawalWait.start();
    connect(m_withdrawalTimer, &QTimer::timeout, this, [this] {
        dispatch("a window shown once the window manager let it go", [this] {
            // A look already on its way when the wait ended finds nothing to do.
            if (!m_withdrawalTimer)
                return;
            const QWindow* handle = windowHandle();
            if (handle && awaitsWithdrawalOnX11(*handle) &&
                !m_withdrawalWait.hasExpired(withdrawalWaitMs))
                return;
            stopAwaitingWithdrawal();
            QMainWindow::setVisible(true);
            // What its show told the window manager before, it tells it now that it takes the
            // window in: whom it belongs to, and whom the windows that came up meanwhile belong to
            // (openbox stacks a window that belongs to one it does not hold among the others).
            stacking::announceOwner(*this);
            stacking::reclaimWindowsOf(*this);
            keepPlacedSoon();
            checkOnScreenSoon(onScreenAttempts);
            stacking::putRightSoon(stacking::Change::ByProgram);
        });
    });
    m_withdrawalTimer->start(withdrawalLookMs);
}

void Window::stopAwaitingWithdrawal() {
    if (!m_withdrawalTimer)
        return;
    QTimer* timer = std::exchange(m_withdrawalTimer, nullptr);
    timer->stop();
    timer->deleteLater();
    // Hidden for Qt while it does not show on screen yet, which leaves the server alone: shown
    // again, it is mapped.
    if (testAttribute(Qt::WA_DontShowOnScreen)) {
        QMainWindow::setVisible(false);
        setAttribute(Qt::WA_DontShowOnScreen, false);
    }
}

void Window::minimise() {
    showMinimized();
}

void Window::enterFullScreen() {
    m_keepsFullScreen = true;
    // A window manager fills the monitor that holds the window.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    showFullScreen();
    m_surfacePreparation = prepareDrawingSurface(*this);
}

void Window::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Only the window system's own changes: the program's go as it asks.
    if (event->type() == QEvent::WindowStateChange) {
        m_fullScreenTakenAway = event->spontaneous() && !(windowState() & Qt::WindowFullScreen);
        if (event->spontaneous())
            keepFullScreen();
    }
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // A window that a window manager activates, on a click on its title bar say, comes
        // forward as one that the program brings forward: a floating window that belongs to
        // another window stops asking to stay above it. It is not raised here: a window manager
        // that gives the keyboard to a window raised over its owner (xfwm4) would answer each
        // activation with the next, between the window and the one that belongs to it, for
        // seconds on a busy machine; the check of how the windows stand raises it, a limited
        // number of times, where the window manager left it behind.
        dispatch("a window brought forward by the window system",
                 [this] { stacking::takeInFront(*this); });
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
    // the windows stand also reads the state from the server. Not while another window owns the
    // keyboard: a window manager hands the keyboard to a window that it makes full screen, and i3
    // takes full screen away whenever a window over it is activated, so that a parent's window
    // would never keep the keyboard; the check asks again once this window owns it.
    QTimer::singleShot(0, this, [this] {
        const Window* keyboardOwner = keyboard::owner();
        if (isVisible() && !(windowState() & (Qt::WindowFullScreen | Qt::WindowMinimized)) &&
            (!keyboardOwner || keyboardOwner == this))
            setWindowState(windowState() | Qt::WindowFullScreen);
    });
    stacking::putRightSoon(stacking::Change::ByWindowSystem);
}

} // namespace framework
