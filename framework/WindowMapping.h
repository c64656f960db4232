#pragma once

class QWindow;

namespace framework {

// Whether the X server holds window unmapped: neither on screen nor iconified by a window
// manager, as a window that the manager has let go is. False where that cannot be told: on
// another platform, or for a window without its native window yet.
bool isUnmappedOnX11(const QWindow& window);

} // namespace framework
