#pragma once

#include <QRect>

#include <cstddef>
#include <optional>
#include <vector>

class QWindow;

namespace framework {

// How the windows stand on the X server at one moment, as the stacking's check reads it: the root
// window's children on screen from bottom to top, as the user sees them, each window by the child
// that holds it (a window manager's frame, or the window itself without one).
class ServerStacking final {
public:
    // Nothing off X11.
    static std::optional<ServerStacking> read();

    bool underWindowManager() const { return m_underWindowManager; }
    // Whether window stands among them: on screen, which under a window manager means taken in
    // by it.
    bool holds(const QWindow& window) const;
    // False when either is not among them.
    bool isAbove(const QWindow& upper, const QWindow& lower) const;
    // Whether a panel (a window of the dock kind) that reaches into area, in the server's pixels,
    // stands above window.
    bool hasPanelAbove(const QWindow& window, const QRect& area) const;

private:
    // Where the child of the root window that holds window stands; -1 when it is not on screen.
    std::ptrdiff_t placeOf(unsigned long window) const;

    // The windows' numbers on the server, bottom to top.
    std::vector<unsigned long> m_order;
    // The panels that the window manager manages.
    std::vector<unsigned long> m_panels;
    bool m_underWindowManager = false;
};

// Asks for window, on screen, to stand directly above sibling: under a window manager through its
// restacking message, as a pager or a task bar sends it, which window managers carry out where
// they turn a program's own raise down, or else by raising window. Without a window manager the
// server restacks it at once. Nothing off X11.
void restackAboveOnServer(const QWindow& window, const QWindow& sibling);

} // namespace framework
