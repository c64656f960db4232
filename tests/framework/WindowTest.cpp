#include "framework/Window.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using framework::Lock;
using framework::Locks;

namespace {

struct LockCase {
    Locks locks;
    QRect expected; // after growing the content from 200 x 100 to 300 x 160
};

class LockTest : public ::testing::TestWithParam<LockCase> {};

} // namespace

TEST_P(LockTest, ControlsKeepTheirDistanceToTheLockedEdges) {
    framework::Window window;
    window.setContentSize(200, 100);
    auto* label = new QLabel;
    window.place(label, {10, 20, 50, 30}, GetParam().locks);
    window.show();
    window.resize(300, 160);
    QTest::qWait(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(label->geometry(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Locks, LockTest,
    ::testing::Values(LockCase{Lock::Left | Lock::Top, {10, 20, 50, 30}},
                      LockCase{Lock::Right | Lock::Bottom, {110, 80, 50, 30}},
                      LockCase{Lock::Left | Lock::Right | Lock::Bottom, {10, 80, 150, 30}},
                      LockCase{Lock::Left | Lock::Top | Lock::Right | Lock::Bottom,
                               {10, 20, 150, 90}}));

namespace {
class ClosingWindow : public framework::Window {
public:
    bool keepOpen = true;
    bool sawQuitting = true;

protected:
    bool eventCancelClose(bool appQuitting) override {
        sawQuitting = appQuitting;
        return keepOpen;
    }
};
} // namespace

TEST(Window, CancelCloseKeepsTheWindowOpen) {
    ClosingWindow window;
    window.show();
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.sawQuitting);
    window.keepOpen = false;
    EXPECT_TRUE(window.close());
}

TEST(Window, BackgroundIsWhiteUntilABackColourIsSwitchedOn) {
    framework::Window window;
    window.setBackColor(Qt::black);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
    window.setHasBackColor(true);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::black));
}
