/*
 * Tests PopupMenu in three parts. addRow appends rows without choosing one, so listIndex stays -1
 * and text is empty. setListIndex raises onChange only when the index actually changes. Any index
 * outside 0..rowCount-1 throws OutOfBoundsException from both setListIndex and rowText.
 */
#include "framework/PopupMenu.h"

#include "framework/Exceptions.h"

#include <gtest/gtest.h>

TEST(PopupMenu, RowsAreAddedWithoutSelectingAndEveryNewSelectionRaisesChange) {
    framework::PopupMenu popup;
    int changes = 0;
    popup.onChange = [&] { ++changes; };
    for (const char* row : {"England", "France", "Wales"})
        popup.addRow(QString::fromLatin1(row));
    EXPECT_EQ(popup.rowCount(), 3);
    EXPECT_EQ(popup.listIndex(), -1);
    EXPECT_EQ(popup.text(), QString());
    EXPECT_EQ(changes, 0);

    popup.setListIndex(2);
    // Setting 2 again raises no change, so only two of the three calls are counted.
    popup.setListIndex(2);
    popup.setListIndex(0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(popup.text(), QStringLiteral("England"));
    EXPECT_EQ(popup.rowText(1), QStringLiteral("France"));
}

TEST(PopupMenu, ARowThatDoesNotExistIsOutOfBounds) {
    framework::PopupMenu popup;
    popup.addRow(QStringLiteral("only"));
    for (const int row : {-2, 1, 5}) {
        EXPECT_THROW(popup.setListIndex(row), framework::OutOfBoundsException) << row;
        EXPECT_THROW(popup.rowText(row), framework::OutOfBoundsException) << row;
    }
    EXPECT_EQ(popup.listIndex(), -1);
}
