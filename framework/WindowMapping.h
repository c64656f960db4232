#pragma once

#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>

class QString;
class QWindow;

namespace framework {

// Whether the X server holds window unmapped: neither on screen nor iconified by a window
// manager, as a window that the manager has let go is. False where that cannot be told: on
// another platform, or for a window without its native window yet.
bool isUnmappedOnX11(const QWindow& window);

// Whether a window manager runs on the X server: it announces itself on the root window through a
// window of its own that still exists. False off X11.
bool windowManagerRuns();

// Where window lies with its frame on the X server, in the server's own pixels: the window
// manager's frame around it, or the window itself without one. Nothing off X11, or for a window
// without its native window yet.
std::optional<QRect> serverFrameRect(const QWindow& window);
// Where window itself lies on the X server, without a frame, in the server's own pixels. Nothing
// off X11, or for a window without its native window yet.
std::optional<QRect> serverWindowRect(const QWindow& window);
// The rectangle of the monitor that the X server names name, in the server's own pixels. Nothing
// off X11, or where the server does not name its monitors.
std::optional<QRect> serverMonitorRect(const QString& name);
// Moves window so that its frame's top-left corner lies at position, in the server's own pixels:
// where Qt scales the program's points to pixels, it can place a window only at whole points.
// Nothing off X11.
void moveFrameOnServer(const QWindow& window, const QPoint& position);

// Whether the window manager holds window full screen, as its state on the X server says. False
// off X11, or for a window without its native window yet.
bool isFullScreenOnServer(const QWindow& window);
// How a window that is on screen asks the window manager for full screen: once, or dropped from it
// first, so that a window manager that holds it full screen already but lies it elsewhere, or
// beneath a panel, places it anew.
enum class FullScreenRequest { Enter, EnterAgain };
// Qt asks for full screen only when its own idea of the window's state differs, and writes the
// state where a window manager does not read it while it takes the window for unmapped; this asks
// the window manager itself. Nothing off X11.
void requestFullScreenOnServer(const QWindow& window, FullScreenRequest request);

// Tells the window system again which window owns window: its transient parent, which Qt hands
// over only when window is mapped. A window manager forgets the owner of a window when it lets
// the owner go (the owner hidden), and does not look for the owner's windows when it comes back;
// it reads the owner again when it is told anew. A window of the normal kind is told to be a
// dialog of its owner as well. Nothing happens without a transient parent, off X11, or for windows
// without their native windows yet.
void announceTransientParent(const QWindow& window);

// Takes back on the X server whom window belongs to, so that announcing it anew a moment later
// makes a window manager that reads it only as it changes take it in (fluxbox then stacks the
// window with its owner). Nothing off X11, or for a window without its native window yet.
void withdrawTransientParent(const QWindow& window);

// Tests follow the announcements instead; an empty function restores the window system's.
void setTransientParentAnnouncer(std::function<void(const QWindow& window)> announcer);

} // namespace framework
