#pragma once

// Private to the framework's .cpp files that ask the X server themselves: the plain questions
// they share. Xlib's windows and atoms are unsigned longs here, so that this header needs no Xlib.

#include <QRect>

class QWindow;

#include <array>
#include <optional>
#include <vector>

// Xlib's own name for its connection.
struct _XDisplay;
// xcb's.
struct xcb_connection_t;

namespace framework::x11 {

// Whether the program runs on X11: Qt's xcb platform. The framework asks the X server itself only
// then.
bool onX11();

// The connection to the X server that Qt opened, so that what the framework asks follows Qt's own
// requests in order; null off X11. The other functions take it non-null.
_XDisplay* display();
// The same connection as xcb has it; null off X11.
xcb_connection_t* connection();

// The X id of window's native window.
unsigned long idOf(const QWindow& window);

// The items of a property of window that lists atoms or windows (by its type, XA_ATOM or
// XA_WINDOW); empty when window lacks it or has gone.
std::vector<unsigned long> listProperty(_XDisplay* display, unsigned long window,
                                        const char* property, unsigned long type);
// The child of the root window that holds window: a window manager's frame, or window itself.
unsigned long topLevelOf(_XDisplay* display, unsigned long window);
// Where window lies on the screen, in the server's pixels; nothing when it has gone.
std::optional<QRect> rectOnScreen(_XDisplay* display, unsigned long window);

// Sends the window manager the message named messageType about window with its five data items,
// as programs ask a window manager to change a window that is on screen.
void sendToWindowManager(_XDisplay* display, unsigned long window, const char* messageType,
                         const std::array<long, 5>& data);

} // namespace framework::x11
