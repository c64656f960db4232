#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace framework {

// Keeps a window where a rule of the program's puts it (centred, at the right edge) while a window
// manager frames it and places it by rules of its own, by looks at where the window lies on the
// server every so often: each look says whether to move the window, and when to stop looking. A
// busy window manager answers late, or drops a request that comes while it still takes the window
// in, and may resize the window after it was moved for its old size: so a move waits for the
// window manager's answer (the frame moved or resized) before the next, or a few looks if none
// comes, and the moves that a frame of one size allows start anew when it gets another size. The
// window counts as placed once it has stood where the rule puts it for a few looks in a row; and
// the looks are bounded, before and after the window manager framed the window, so that the program
// never fights a window manager without end.
class PlacingCheck {
public:
    struct Step {
        // Move the window's frame to where the rule puts it.
        bool move = false;
        // Stop looking: the window is placed, or the looks are used up.
        bool done = false;
    };

    // From the start: the window was shown, or mapped anew.
    void restart();
    // A look at the window before a window manager framed it.
    Step unframed();
    // A look at the window lying framed at frame, which the rule puts at wanted.
    Step framed(const QRect& frame, const QPoint& wanted);

    // How many looks are allowed before the window manager frames the window, and after.
    static constexpr int looks = 50;
    // How many moves a frame of one size allows.
    static constexpr int moves = 5;
    // How many looks a move waits for the window manager's answer.
    static constexpr int answerLooks = 5;
    // How many looks in a row the window stands where the rule puts it to count as placed.
    static constexpr int placedLooks = 5;

private:
    int m_unframedLeft = 0;
    int m_framedLeft = 0;
    int m_movesLeft = 0;
    int m_placedInARow = 0;
    int m_looksSinceMove = 0;
    QRect m_frameAtMove;
    QSize m_frameSize;
};

} // namespace framework
