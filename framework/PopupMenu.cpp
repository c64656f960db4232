/*
 * Wraps a combo box whose Change event is tied to the current-index signal. Changes made by code
 * go through m_change.fromCode, so the event still runs for them.
 */
#include "framework/PopupMenu.h"

#include "framework/Exceptions.h"

namespace framework {

PopupMenu::PopupMenu(QWidget* parent)
    : QComboBox(parent),
      m_change(this, &QComboBox::currentIndexChanged, onChange, "a pop-up menu's Change event") {}

void PopupMenu::addRow(const QString& text) {
    // A new first row would otherwise select itself; a pop-up starts with nothing selected.
    const QSignalBlocker blocker(this);
    const int selected = currentIndex();
    addItem(text);
    // Puts back the earlier selection (-1 on a menu that was empty) while signals are still
    // blocked, so adding a row raises no Change event.
    setCurrentIndex(selected);
}

void PopupMenu::setListIndex(int row) {
    if (row < -1 || row >= count())
        throw OutOfBoundsException(
            QStringLiteral("the pop-up menu has no row %1 of %2").arg(row).arg(count()));
    m_change.fromCode([&] { setCurrentIndex(row); });
}

QString PopupMenu::rowText(int row) const {
    if (row < 0 || row >= count())
        throw OutOfBoundsException(
            QStringLiteral("the pop-up menu has no row %1 of %2").arg(row).arg(count()));
    return itemText(row);
}

} // namespace framework
