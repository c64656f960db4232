// How a window is placed, fitted and kept on its screen: by a rule of the program's (centred, at
// the right edge), in the server's pixels where Qt scales, and with the frame that a window manager
// gives it.
#include "framework/Window.h"

#include "framework/Guard.h"
#include "framework/placing/ScreenFit.h"
#include "framework/x11/WindowMapping.h"
#include "framework/x11/X11Display.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <QtMath>
#include <optional>

namespace framework {
namespace {

// How often a window placed by a rule is looked at on the X server once shown.
constexpr int placingCheckMs = 100;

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
// fit into. On X11 it is counted from what the server announces now, in its pixels, as the window
// is placed: Qt learns of a panel only as it handles its events, and can miss one that comes as it
// starts. Where Qt scales its points to pixels, the area in whole points may reach past the pixels
// that the screen has, and Qt rounds the frame and the window's size: the room is counted with the
// frame that the server shows once a window manager framed it.
QRect fittingArea(const QScreen& screen, const QWindow* handle, const QMargins& frame) {
    if (!x11::onX11())
        return screen.availableGeometry();
    const qreal pixelsPerPoint = screen.devicePixelRatio();
    QSize framePixels(qCeil((frame.left() + frame.right()) * pixelsPerPoint),
                      qCeil((frame.top() + frame.bottom()) * pixelsPerPoint));
    const std::optional<ServerFrame> shown = handle ? serverFrame(*handle) : std::nullopt;
    const std::optional<QRect> client = handle ? serverClientRect(*handle) : std::nullopt;
    if (shown && shown->framed && client)
        framePixels = shown->rect.size() - client->size();
    const QRect monitor = monitorInPixels(screen);
    const QRect area = areaInPixels(monitor);
    const QSize pixels = area.size() - framePixels;
    const QSize room(wholePointsIn(pixels.width(), pixelsPerPoint),
                     wholePointsIn(pixels.height(), pixelsPerPoint));
    // The panels' share at the top and left in whole points, rounded up.
    const QPoint panels = area.topLeft() - monitor.topLeft();
    const QPoint topLeft = screen.geometry().topLeft() + QPoint(qCeil(panels.x() / pixelsPerPoint),
                                                                qCeil(panels.y() / pixelsPerPoint));
    return QRect(topLeft, room.grownBy(frame)).intersected(screen.geometry());
}

} // namespace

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
    const QScreen* screen = QGuiApplication::primaryScreen();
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
    if (!m_placing || !x11::onX11())
        return;
    m_placingCheck.restart();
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
    const QScreen* screen = QGuiApplication::primaryScreen();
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
    const QPoint wanted = framePlaceInPixels(*screen, frame->rect.size());
    const PlacingCheck::Step step =
        frame->framed ? m_placingCheck.framed(frame->rect, wanted) : m_placingCheck.unframed();
    if (step.move)
        moveFrameOnServer(*handle, wanted);
    if (!step.done)
        return;
    m_placingTimer->stop();
    // Placed with the frame a window manager gave it, the window is the user's to move.
    if (windowManagerRuns())
        m_placing = nullptr;
}

void Window::fillMonitorInPixels() {
    // A window manager fills the monitor itself.
    const QScreen* screen = QGuiApplication::primaryScreen();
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
    const QScreen* screen =
        m_placing || !this->screen() ? QGuiApplication::primaryScreen() : this->screen();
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
    if (!m_knownFrame.isNull() && !x11::onX11())
        m_placing = nullptr;
    bringDefaultButtonIntoView();
}

} // namespace framework
