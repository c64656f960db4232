#include "framework/KeyRepeat.h"

#include <QGuiApplication>

// Xlib's macros (None, KeyPress, Bool, ...) clash with Qt's names, so it comes last.
#include <X11/XKBlib.h>

namespace framework {

void useDetectableAutoRepeat() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return;
    // A server without the keyboard extension keeps sending pairs; Qt's own check then stays.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(x11->display(), True, &supported);
}

} // namespace framework
