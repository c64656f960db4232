#pragma once

#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>

class QString;
class QWindow;

namespace framework {

// Whether the X server holds window unmapped and outside any window manager's frame, as a window
// that the manager has let go is; a window that a busy manager has taken into its frame but not
// shown yet is not let go. False where that cannot be told: on another platform, or for a window
// without its native window yet.
bool isLetGoOnX11(const QWindow& window);
// Whether the X server holds window unmapped, in a frame or not. False where that cannot be told.
bool isUnmappedOnX11(const QWindow& window);

// Whether the window manager has yet to take in that the program hid window: the window is
// unmapped, but its WM_STATE still says that the manager holds it. A manager takes in a hiding by
// withdrawing the window, which removes WM_STATE or marks it withdrawn, and removes the window's
// state (_NET_WM_STATE) too: a window mapped again before that is taken for the one it still holds,
// and loses the state that it was mapped with. False off X11 and for a window without its native
// window yet.
bool awaitsWithdrawalOnX11(const QWindow& window);

// Whether a window manager runs on the X server: it announces itself on the root window through a
// window of its own that still exists. False off X11.
bool windowManagerRuns();

// Who has the keyboard on the X server: a window of this program, nobody (no window, the root, the
// window under the pointer, or a window of the window manager's own, such as the one some managers
// park the keyboard on when they give it to no window), or another program.
enum class KeyboardHolder { Program, Nobody, OtherProgram };
struct ServerKeyboard {
    KeyboardHolder holder = KeyboardHolder::Nobody;
    // With Program: the X id of the window that has it.
    unsigned long window = 0;
};
// Nothing off X11.
std::optional<ServerKeyboard> serverKeyboard();
// Gives window the keyboard on the X server directly, whatever a window manager decided: for the
// window that the rules of the program, or the user's click, say must have it.
void giveKeyboardOnServer(const QWindow& window);

// Where a window lies on the X server, in the server's own pixels, with the frame that the user
// sees: the one that the window manager announces around it (its frame window may be larger, with
// borders that do not show), or its frame window where it announces none, or the window itself
// without a window manager.
struct ServerFrame {
    QRect rect;
    // False while a window manager runs that has not yet put the window into its frame: rect is
    // then the window's own.
    bool framed = false;
};
// Nothing off X11, or for a window without its native window yet.
std::optional<ServerFrame> serverFrame(const QWindow& window);
// Where the inside of window lies on the X server, in its pixels. Nothing off X11, or for a
// window without its native window yet.
std::optional<QRect> serverClientRect(const QWindow& window);
// The rectangle of the monitor that the X server names name, in the server's own pixels. Nothing
// off X11, or where the server does not name its monitors.
std::optional<QRect> serverMonitorRect(const QString& name);
// The part of the screen that the window manager leaves to windows, panels taken off, in the
// server's own pixels; it spans all monitors. Nothing off X11, or where no window manager says.
std::optional<QRect> serverWorkArea();
// Moves window so that its frame, as serverFrame has it, has its top-left corner at position, in
// the server's own pixels: where Qt scales the program's points to pixels, it can place a window
// only at whole points. Nothing off X11.
void moveFrameOnServer(const QWindow& window, const QPoint& position);
// Gives the inside of window rect, in the server's own pixels, as one that no window manager
// frames takes it. Nothing off X11.
void setClientRectOnServer(const QWindow& window, const QRect& rect);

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
