/*
 * Counts looks at a window's frame: restart arms both look budgets, unframed spends the budget
 * before framing, and framed decides moves and stopping from the frame's size and position and the
 * look counters.
 */
#include "framework/placing/PlacingCheck.h"

namespace framework {

// The reset leaves m_frameSize invalid, so the first framed look always grants a full set of
// moves.
void PlacingCheck::restart() {
    *this = PlacingCheck();
    m_unframedLeft = looks;
    m_framedLeft = looks;
}

PlacingCheck::Step PlacingCheck::unframed() {
    return {.move = false, .done = --m_unframedLeft <= 0};
}

PlacingCheck::Step PlacingCheck::framed(const QRect& frame, const QPoint& wanted) {
    // Moves asked for a frame of another size do not count against this one.
    if (frame.size() != m_frameSize) {
        m_frameSize = frame.size();
        m_movesLeft = moves;
        m_frameAtMove = QRect();
    }
    ++m_looksSinceMove;
    Step step;
    if (frame.topLeft() == wanted) {
        ++m_placedInARow;
    } else {
        m_placedInARow = 0;
        // A null m_frameAtMove, after a reset or a new size, makes any real frame count as
        // answered.
        const bool answered = frame != m_frameAtMove || m_looksSinceMove > answerLooks;
        if (m_movesLeft > 0 && answered) {
            --m_movesLeft;
            m_frameAtMove = frame;
            m_looksSinceMove = 0;
            step.move = true;
        }
    }
    step.done = m_placedInARow >= placedLooks || --m_framedLeft <= 0;
    return step;
}

} // namespace framework
