#pragma once

namespace framework::stacking {

// What made a change that can move the windows on screen: the program or the user (a window shown
// or hidden, a click), or the window system on its own (a window manager's activation, a window
// state that it took away).
enum class Change { ByProgram, ByWindowSystem };

// The window manager decides where it stacks and lies a window, and some decide against what the
// program needs (kwin and icewm put the floating window beneath the full-screen window it belongs
// to, xfwm4 leaves a panel over a full-screen window, mutter and fluxbox frame it or move it off
// the screen). After a change that can move the windows, this reads from the X server, at once and
// a few times more over some seconds so that a late window manager is caught, how the program's
// windows on screen stand and lie, and puts right what differs: every floating window and every
// window that belongs to a full-screen window stands above it, the window brought forward last
// stands in front of the others that do not fill the screen, and the full-screen window, while it
// owns the keyboard, covers its monitor without a frame, above any panel. What differs is put right
// once two reads in a row, some time apart, have seen it, so that what a window manager is still
// about to do is left to it, and only a few times until the program or the user changes something
// again, so that the program never fights a window manager without end. Nothing off X11.
void putRightSoon(Change change);

} // namespace framework::stacking
