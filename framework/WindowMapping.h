#pragma once

#include <functional>

class QWindow;

namespace framework {

// Whether the X server holds window unmapped: neither on screen nor iconified by a window
// manager, as a window that the manager has let go is. False where that cannot be told: on
// another platform, or for a window without its native window yet.
bool isUnmappedOnX11(const QWindow& window);

// Whether a window manager runs on the X server: it announces itself on the root window through a
// window of its own that still exists. False off X11.
bool windowManagerRuns();

// Tells the window system again which window owns window: its transient parent, which Qt hands
// over only when window is mapped. A window manager forgets the owner of a window when it lets
// the owner go (the owner hidden), and does not look for the owner's windows when it comes back;
// it reads the owner again when it is told anew. Nothing happens without a transient parent, off
// X11, or for windows without their native windows yet.
void announceTransientParent(const QWindow& window);

// Tests follow the announcements instead; an empty function restores the window system's.
void setTransientParentAnnouncer(std::function<void(const QWindow& window)> announcer);

} // namespace framework
