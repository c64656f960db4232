#pragma once

class QWindow;

namespace framework {

class Window;

// Which of the program's windows has the keyboard, kept for Window and made true on the X server.
// The window that the program gives the keyboard (a window shown that takes it, the next window
// when one hides) or that the user clicks owns it; so does a window that the window manager gives
// the keyboard at the user's asking (a click on its title bar, Alt+Tab). After every change that
// can move the keyboard the program reads from the server where it went, and gives it back to its
// owner when it went to no window, to the window manager's own window or to another window of the
// program that must not have it; another program's window keeps it, unless the user clicked a
// window of this one.
// A window shown without activating (a floating window) comes up for the user to read while the
// keyboard stays where it is; many window managers give a window that they map, or raise over its
// owner, the keyboard all the same (xfwm4, metacity, icewm and fluxbox do), so such a window tells
// them that it takes no keyboard until the user clicks it or the program gives it the keyboard, and
// again once the keyboard has gone to another window of the program.
namespace keyboard {

// Before window is shown: a window shown without activating refuses the keyboard, unless it has
// it.
void refuseUnlessHeld(Window& window);
// Window takes the keyboard from now on, when the user clicks it or the program gives it the
// keyboard. Answers whether it refused the keyboard until now.
bool accept(Window& window);
// The keyboard goes to keeper, by the user's click or the program's choice, or has gone there:
// every other window shown without activating refuses it again. Nothing changes without a keeper,
// as between two windows or with the keyboard in another program.
void refuseAllBut(const QWindow* keeper);

// How the keyboard came to move.
enum class Occasion { Change, Click };
// Window owns the keyboard from now on; a click gives it the keyboard even from another program.
// Checks soon that the server agrees.
void setOwner(Window& window, Occasion occasion);
// The window that owns the keyboard while it is on screen, else the one that gets it when a window
// hides; null when none is on screen.
Window* owner();
// The window system gave the keyboard to window (the server said so, not the program): a window
// that takes the keyboard owns it from now on.
void takeFromWindowSystem(const QWindow& window);
// Something that can move the keyboard happened (a window shown, hidden or given the keyboard):
// once the server and the window manager have had a moment, and again a while later for a slow
// one, the keyboard goes back to its owner where it went astray.
void checkSoon();
// The user typed or clicked: the program may put the keyboard right again, as often as before.
void noteUserInput();
// Reads now where the server sends the keys and puts right what differs from the rules above.
void putRight();

} // namespace keyboard
} // namespace framework
