#pragma once

class QWindow;

namespace framework {

class Window;

// Which of the program's windows a window manager may give the keyboard, kept for Window. A window
// shown without activating (a floating window) comes up for the user to read while the keyboard
// stays where it is; many window managers give a window that they map, or raise over its owner,
// the keyboard all the same (xfwm4, metacity, icewm and fluxbox do), so such a window tells them
// that it takes no keyboard until the user clicks it or the program gives it the keyboard, and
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

} // namespace keyboard
} // namespace framework
