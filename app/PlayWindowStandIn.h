#pragma once

#include <QColor>

// FIXME: stands in for the play window `Bopplet` until it is built (issue 10), and is the one
// place to swap for it. It only holds what App and the preferences window set on the play
// window, so nothing shows yet.
struct PlayWindowStandIn {
    bool HasBackColor = false;
    QColor BackColor = Qt::white;
    // The legend of command keys.
    bool CommandKeysVisible = true;

    void show() {}
    void hide() {}
    void refresh([[maybe_unused]] bool erase) {}
};
