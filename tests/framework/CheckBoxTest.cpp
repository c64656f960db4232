/*
 * Checks that a CheckBox runs onAction once for each real change of its value, whether made by
 * setValue, a mouse click or the space key. Setting the value it already has does not run it.
 */
#include "framework/CheckBox.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(CheckBox, TheActionEventFollowsEveryChangeByCodeOrByTheUser) {
    framework::CheckBox box(QStringLiteral("Sounds"));
    box.resize(120, 24);
    box.show();
    int actions = 0;
    box.onAction = [&] { ++actions; };

    box.setValue(true);
    EXPECT_EQ(actions, 1);
    box.setValue(true);
    EXPECT_EQ(actions, 1);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, 12));
    EXPECT_FALSE(box.value());
    EXPECT_EQ(actions, 2);
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_TRUE(box.value());
    EXPECT_EQ(actions, 3);
}
