#include "framework/placing/PlacingCheck.h"

#include <gtest/gtest.h>

#include <vector>

using framework::PlacingCheck;

namespace {

// The program's looks at a window whose frame each test moves as its window manager would, and the
// looks at which the program asked for a move.
struct Looks {
    QRect frame;
    // Where the rule puts a frame of a given size: centred on a 1280 x 774 area.
    static QPoint wanted(const QSize& size) {
        return {(1280 - size.width()) / 2, (774 - size.height()) / 2};
    }

    PlacingCheck check;
    std::vector<int> moves; // the looks that asked for a move
    int look = 0;

    explicit Looks(const QRect& start) : frame(start) { check.restart(); }
    // One look; returns whether the looks are done.
    bool next() {
        const PlacingCheck::Step step = check.framed(frame, wanted(frame.size()));
        if (step.move)
            moves.push_back(look);
        ++look;
        return step.done;
    }
};

} // namespace

TEST(PlacingCheck, AMoveThatTheWindowManagerFollowsPlacesTheWindowOnce) {
    Looks looks(QRect(100, 100, 400, 300));
    ASSERT_FALSE(looks.next());
    ASSERT_EQ(looks.moves, std::vector<int>{0});
    looks.frame.moveTopLeft(Looks::wanted(looks.frame.size()));
    int more = 0;
    while (!looks.next())
        ++more;
    EXPECT_EQ(more + 1, PlacingCheck::placedLooks);
    EXPECT_EQ(looks.moves.size(), 1U);
}

// A busy window manager that does not answer: the program asks again only after some looks, not at
// every one, and only a few times in all; then it gives up once the looks are used up.
TEST(PlacingCheck, AMoveLeftUnansweredIsAskedAgainAfterAWhileAndOnlyAFewTimes) {
    Looks looks(QRect(100, 100, 400, 300));
    while (!looks.next()) {
    }
    EXPECT_EQ(looks.look, PlacingCheck::looks);
    ASSERT_EQ(looks.moves.size(), static_cast<std::size_t>(PlacingCheck::moves));
    for (std::size_t i = 1; i < looks.moves.size(); ++i)
        EXPECT_GT(looks.moves[i] - looks.moves[i - 1], PlacingCheck::answerLooks);
}

// The window is moved for the size it has before the program's new size reaches the window
// manager; the move lands only after the resize, for the old size. The new size has moves of its
// own, and the window ends where the rule puts a frame of that size.
TEST(PlacingCheck, AWindowResizedAfterItWasMovedIsPlacedForItsNewSize) {
    const QRect tall(352, 0, 576, 803);
    Looks looks(tall);
    for (int i = 0; i < PlacingCheck::moves; ++i)
        ASSERT_FALSE(looks.next());
    ASSERT_EQ(looks.moves.size(), 1U);

    // The resize lands, then the move asked for the old size.
    looks.frame.setHeight(774);
    ASSERT_FALSE(looks.next());
    looks.frame.moveTopLeft(Looks::wanted(tall.size()));
    ASSERT_FALSE(looks.next());
    EXPECT_EQ(looks.moves.size(), 2U);
    looks.frame.moveTopLeft(Looks::wanted(looks.frame.size()));
    while (!looks.next()) {
    }
    EXPECT_EQ(looks.frame.topLeft(), Looks::wanted(looks.frame.size()));
    EXPECT_LT(looks.look, PlacingCheck::looks);
}

// A window manager that puts the window back by its own rules at once: the program moves it only
// a few times for a frame of one size, and stops once the looks are used up.
TEST(PlacingCheck, AWindowManagerThatPutsTheWindowBackIsNotFoughtWithoutEnd) {
    const QRect own(0, 0, 400, 300);
    Looks looks(own);
    bool done = false;
    while (!done) {
        const std::size_t asked = looks.moves.size();
        done = looks.next();
        // It moves the window there and back before the next look: only where it lies counts.
        if (looks.moves.size() > asked)
            looks.frame = own.translated(1, 0);
    }
    EXPECT_EQ(looks.look, PlacingCheck::looks);
    EXPECT_EQ(looks.moves.size(), static_cast<std::size_t>(PlacingCheck::moves));
}

TEST(PlacingCheck, AWindowThatIsNeverFramedIsLookedAtOnlySoLong) {
    PlacingCheck check;
    check.restart();
    int looks = 1;
    while (!check.unframed().done)
        ++looks;
    EXPECT_EQ(looks, PlacingCheck::looks);
    // The window framed at last still gets its looks.
    EXPECT_FALSE(check.framed(QRect(0, 0, 10, 10), QPoint(5, 5)).done);
}
