#pragma once

#include <thread>

class QWidget;

namespace framework {

// Makes a shown window's drawing surface now, at the window's size, and has the system hand out
// its memory on a thread of its own. A screen-sized surface takes several megabytes, which the
// system otherwise hands out a page at a time while the first paint fills them; taken here, they
// come while the program goes on to its event loop. The thread changes nothing in the surface;
// it ends by itself, or early once asked to stop.
std::jthread prepareDrawingSurface(QWidget& window);

} // namespace framework
