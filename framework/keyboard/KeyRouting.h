#pragma once

namespace framework {

// Keeps where Qt delivers the keys to where the X server sends them, for Window. Qt sends a key to
// the window that it last heard had the keyboard, and it hears that from itself too: it takes its
// own request to a window manager to activate a window for the window's activation, whether the
// manager then activates it or not. Its idea then drifts from the server's, and keys go to a
// window that does not have them (the messages window, say, while the server gives them to the
// play window) until the keyboard moves again. So Qt's own echo is dropped, Qt hears only the
// server, and a key that the server gives to a window of the program reaches that window, or, when
// that window has gone from the screen, the window that owns the keyboard. It also tells the
// keyboard's rules (WindowKeyboard) of every change that can move the keyboard.
namespace keyrouting {

// Starts, once for the application, on X11; nothing elsewhere.
void start();

} // namespace keyrouting
} // namespace framework
