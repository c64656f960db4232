/*
 * Checks that an exception thrown by onAction is caught inside the button, for a simulated mouse
 * click and for click() alike, and that the action still runs on the second click.
 */
#include "framework/PushButton.h"

#include "framework/Exceptions.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(PushButton, AFailingActionNeverLeavesTheClickAndTheButtonWorksOn) {
    framework::PushButton button(QStringLiteral("OK"));
    button.resize(60, 20);
    button.show();
    int runs = 0;
    button.onAction = [&runs] {
        ++runs;
        throw framework::NilObjectException(QStringLiteral("no window"));
    };
    EXPECT_NO_THROW(QTest::mouseClick(&button, Qt::LeftButton));
    EXPECT_NO_THROW(button.click());
    EXPECT_EQ(runs, 2);
}
