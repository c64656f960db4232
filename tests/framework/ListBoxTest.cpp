/*
 * Checks ListBox selection and drag settings on the three-row list that Rows builds and shows.
 * Clicks go to the viewport at a row's centre, taken from visualItemRect. The list must therefore
 * be sized and shown before any click. With a required selection, a Ctrl-click on the selected row
 * keeps it, yet a plain click moves it and code can still clear it. Without that requirement, the
 * same Ctrl-click clears it.
 */
#include "framework/ListBox.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Rows {
    framework::ListBox list;
    Rows() {
        list.setHeadings({QStringLiteral("Date"), QStringLiteral("Messages")});
        for (const char* text : {"one", "two", "three"})
            list.addRow({QStringLiteral("stamp"), QString::fromLatin1(text)});
        // Sized and shown so that visualItemRect gives real places on the viewport for the clicks
        // to land on.
        list.resize(400, 144);
        list.show();
    }
    QPoint centreOf(int row) const { return list.visualItemRect(list.topLevelItem(row)).center(); }
};

} // namespace

TEST(ListBox, TheUserCannotTakeARequiredSelectionAway) {
    Rows rows;
    rows.list.setRequiresSelection(true);
    rows.list.setSelectedIndex(1);
    QTest::mouseClick(rows.list.viewport(), Qt::LeftButton, Qt::ControlModifier, rows.centreOf(1));
    EXPECT_EQ(rows.list.selectedIndex(), 1);
    QTest::mouseClick(rows.list.viewport(), Qt::LeftButton, Qt::NoModifier, rows.centreOf(2));
    EXPECT_EQ(rows.list.selectedIndex(), 2);
    // Only the user's click is refused: setting -1 in code still clears a required selection.
    rows.list.setSelectedIndex(-1);
    EXPECT_EQ(rows.list.selectedIndex(), -1);
}

TEST(ListBox, WithoutARequiredSelectionCtrlClickDeselects) {
    Rows rows;
    rows.list.setSelectedIndex(1);
    QTest::mouseClick(rows.list.viewport(), Qt::LeftButton, Qt::ControlModifier, rows.centreOf(1));
    EXPECT_EQ(rows.list.selectedIndex(), -1);
}

TEST(ListBox, ADraggedRowIsNeverDroppedIntoAnotherRow) {
    Rows rows;
    rows.list.setDragReorderRows(true);
    EXPECT_EQ(rows.list.dragDropMode(), QAbstractItemView::InternalMove);
    // With InternalMove and no row taking drops, a dragged row can only land between rows, never
    // become a child of one.
    for (int row = 0; row < rows.list.rowCount(); ++row)
        EXPECT_FALSE(rows.list.topLevelItem(row)->flags().testFlag(Qt::ItemIsDropEnabled));
    EXPECT_TRUE(rows.list.topLevelItem(0)->flags().testFlag(Qt::ItemIsDragEnabled));
}
