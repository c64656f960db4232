#include "framework/MenuItem.h"

#include "support/QtPrinting.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>

using framework::MenuItem;
using framework::MenuItemKind;

namespace {

constexpr int menuWidth = 200;

// The picture of the menu's action at position in the menu.
QImage pictureOf(QMenu& menu, int position) {
    menu.setFixedWidth(menuWidth);
    return menu.grab(menu.actionGeometry(menu.actions().at(position))).toImage();
}

} // namespace

// The caption "-" makes a separator, which looks as Qt's own does: its line, and no "-" beside it
// (the Fusion style draws a separator's text), also once its item's keys are bound.
TEST(MenuItem, ASeparatorShowsItsLineAloneAsQtsOwnSeparatorDoes) {
    MenuItem file(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    file.append(std::make_unique<MenuItem>(QStringLiteral("FileRotate"), QStringLiteral("Rotate")));
    file.append(
        std::make_unique<MenuItem>(QStringLiteral("UntitledSeparator"), QStringLiteral("-")));
    file.append(std::make_unique<MenuItem>(QStringLiteral("FileQuit"), QStringLiteral("&Quit"),
                                           MenuItemKind::Quit));
    MenuItem* separator = file.find(QStringLiteral("UntitledSeparator"));
    ASSERT_NE(separator, nullptr);
    separator->setShortcutActive(true);
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_EQ(separator->text(), QStringLiteral("-"));
    EXPECT_TRUE(separator->action()->isSeparator());
    EXPECT_EQ(separator->action()->text(), QString());

    QMenu ours;
    file.populate(&ours);
    QMenu qts;
    qts.addAction(QStringLiteral("Rotate"));
    qts.addSeparator();
    qts.addAction(QStringLiteral("&Quit"));
    const QImage separatorLine = pictureOf(qts, 1);
    ASSERT_FALSE(separatorLine.isNull());
    EXPECT_EQ(pictureOf(ours, 1), separatorLine);
    // And an item keeps its caption.
    EXPECT_EQ(pictureOf(ours, 2), pictureOf(qts, 2));
}
