/*
 * Tests that dragging a Splitter resizes the pane above it and the pane below it while keeping the
 * divider within its minimum areas, and how the layout then follows window resizes. Each test
 * builds the same window: a list, a 7-pixel divider and a card. The list stretches with the
 * window, while the card and divider follow its bottom edge.
 */
#include "framework/Splitter.h"

#include "framework/Window.h"

#include <QTest>

#include <gtest/gtest.h>

using framework::Lock;

namespace {

// The messages window's list, divider and card, with its minimum areas of 100 and 150 pixels.
struct SplitWindow {
    framework::Window window;
    QWidget* list = new QWidget;
    QWidget* card = new QWidget;
    framework::Splitter* splitter = new framework::Splitter(window);

    SplitWindow() {
        window.setContentSize(440, 368);
        window.place(list, {20, 14, 400, 144}, Lock::Left | Lock::Top | Lock::Right | Lock::Bottom);
        window.place(card, {20, 170, 400, 146}, Lock::Left | Lock::Right | Lock::Bottom);
        window.place(splitter, {20, 161, 400, 7}, Lock::Left | Lock::Right | Lock::Bottom);
        splitter->setMinBeforeArea(100);
        splitter->setMinAfterArea(150);
        splitter->addControl(list, true);
        splitter->addControl(card, false);
        window.show();
    }
};

struct DragCase {
    int deltaY;
    int dividerTop;
    int listHeight;
    int cardTop;
    int cardHeight;
};

class SplitterDrag : public ::testing::TestWithParam<DragCase> {};

} // namespace

TEST_P(SplitterDrag, ResizesThePanesWithinTheMinimumAreas) {
    SplitWindow split;
    split.splitter->moveBy(GetParam().deltaY);
    EXPECT_EQ(split.splitter->y(), GetParam().dividerTop);
    EXPECT_EQ(split.list->height(), GetParam().listHeight);
    EXPECT_EQ(split.card->y(), GetParam().cardTop);
    EXPECT_EQ(split.card->height(), GetParam().cardHeight);
}

// A drag of 30 moves the divider from 161 to 191, growing the list and shrinking the card by 30. A
// drag of +100 stops at 211, where the divider's bottom plus 150 meets the content height of 368.
// A drag of -100 stops at 100.
INSTANTIATE_TEST_SUITE_P(Drags, SplitterDrag,
                         ::testing::Values(DragCase{30, 191, 174, 200, 116},
                                           DragCase{100, 211, 194, 220, 96},
                                           DragCase{-30, 131, 114, 140, 176},
                                           DragCase{-100, 100, 83, 109, 207}));

TEST(Splitter, APaneResizedByADragFollowsTheWindowAfterwards) {
    SplitWindow split;
    split.splitter->moveBy(20);
    split.window.resize(440, 468);
    QTest::qWait(1);
    EXPECT_EQ(split.splitter->y(), 281);
    EXPECT_EQ(split.list->height(), 264);
    // The drag leaves the list at 164; the window's 100 extra pixels then go to the list alone,
    // while the card keeps 126.
    EXPECT_EQ(split.card->geometry(), QRect(20, 290, 400, 126));
}

TEST(Splitter, ADividerPushedPastALimitByASmallWindowOnlyMovesBackTowardsIt) {
    SplitWindow split;
    split.window.resize(440, 250);
    QTest::qWait(1);
    // At a height of 250 the bottom-locked divider has moved up by 118 to 43, above the 100-pixel
    // limit. A drag upwards is refused, and a drag of 100 stops at 93, because 93 + 7 + 150 = 250.
    ASSERT_EQ(split.splitter->y(), 43);
    split.splitter->moveBy(-10);
    EXPECT_EQ(split.splitter->y(), 43);
    split.splitter->moveBy(100);
    EXPECT_EQ(split.splitter->y(), 93);
}
