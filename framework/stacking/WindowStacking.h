#pragma once

#include <vector>

class QWidget;

namespace framework {

class Window;

// How the program's windows stand above one another, kept for Window: their order front to back,
// which window stays above which, and whom a window belongs to. A window manager keeps a
// full-screen window that has the keyboard above every window that does not belong to it, so
// every window shown over a full-screen window belongs to it; a window manager forgets that when
// it lets the owner go, so it hears it again at every show.
namespace stacking {

// A new window stands behind the others until it is shown.
void add(Window& window);
void remove(const Window& window);
// The window shown, brought forward or given the keyboard last; null when no window exists.
Window* front();
// Every window that exists, front to back, as it stands now: going through them may change it.
std::vector<Window*> windows();
void moveToFront(Window& window);
// No other window of the program is visible; a minimised one counts as visible.
bool isTheOnlyVisible(const Window& window);

// Raises window and, without a window manager, the windows that belong to it and the floating
// windows of no window, which a window manager would keep above it; the floating windows that
// belong to another window stop asking the window manager to stay above the rest until their own
// window comes forward again.
void raiseInFront(Window& window);
// The same without raising anything, for a window that the window system brought forward itself;
// returns the windows that the program keeps above it where no window manager does, front to
// back.
std::vector<Window*> takeInFront(Window& window);

// Makes window, about to be shown or shown again, belong to the full-screen window on screen,
// unless it is that window or no such window is on screen. Answers true when it did not belong
// to that window before and is on screen already: a window manager reads whom a window belongs to
// when it is mapped.
bool belongToFullScreenWindow(Window& window);
// Tells the window system whom window, just mapped, belongs to, when it belongs to a window: Qt
// tells it only for the kinds of window that it counts as transient, and even takes it away from
// the others.
void announceOwner(const Window& window);
// Announces the windows on screen that belong to owner, which has just been mapped, anew: a window
// manager forgot whom they belong to when it let owner go. A full-screen owner takes in those on
// screen that belong to no window yet, as shown before it came up.
void reclaimWindowsOf(const Window& owner);

// The window that gets the keyboard when leaving has hidden: the front window of those that take
// the keyboard when shown, or else the front one on screen. Null when there is none, and when a
// third window has the keyboard, which keeps it.
Window* nextForKeyboard(const QWidget* leaving);

} // namespace stacking
} // namespace framework
