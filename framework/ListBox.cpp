/*
 * Makes a tree widget serve as a flat list with single selection: rows are top-level items, column
 * widths are recomputed from percentages, and changes made by code run through the Change event,
 * so a failure of its handler reaches the caller.
 */
#include "framework/ListBox.h"

#include "framework/Exceptions.h"
#include "framework/Guard.h"
#include "framework/KeyText.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace framework {

ListBox::ListBox(QWidget* parent)
    : QTreeWidget(parent),
      m_change(this, &QTreeWidget::itemSelectionChanged, onChange, "a list box's Change event") {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without root decoration rows show no expand markers and start at the left edge.
    setRootIsDecorated(false);
    header()->setSectionsMovable(false);
    // Widths come only from the percentages, so the last column is not stretched to fill the rest.
    header()->setStretchLastSection(false);
}

void ListBox::setHeadings(const QStringList& headings) {
    setColumnCount(static_cast<int>(headings.size()));
    setHeaderLabels(headings);
}

void ListBox::setColumnWidthPercents(const QList<int>& percents) {
    m_widthPercents = percents;
    applyColumnWidths();
}

void ListBox::applyColumnWidths() {
    const int total = viewport()->width();
    // The viewport's width leaves out the scroll bar; a 400-pixel viewport with percents 25 and 50
    // gives columns of 100 and 200 pixels, division rounds down, and columns without a percentage
    // keep their width.
    for (int column = 0; column < m_widthPercents.size(); ++column)
        setColumnWidth(column, total * m_widthPercents[column] / 100);
}

void ListBox::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    applyColumnWidths();
}

void ListBox::addRow(const QStringList& cells) {
    auto* item = new QTreeWidgetItem(cells);
    // Rows are not drop targets, so a dragged row lands between rows and stays a row of the list.
    item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
    addTopLevelItem(item);
}

void ListBox::setDragReorderRows(bool on) {
    setDragDropMode(on ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags command = QTreeWidget::selectionCommand(index, event);
    // While a selection is required, any command that deselects, such as Ctrl+click on the
    // selected row, is dropped whole, so the row stays selected.
    if (m_requiresSelection && command.testFlag(QItemSelectionModel::Deselect))
        return QItemSelectionModel::NoUpdate;
    return command;
}

void ListBox::deleteAllRows() {
    m_change.fromCode([this] { clear(); });
}

int ListBox::rowCount() const {
    return topLevelItemCount();
}

int ListBox::selectedIndex() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // With single selection at most one item is selected, and its top-level index is the row.
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void ListBox::setSelectedIndex(int row) {
    m_change.fromCode([this, row] {
        QTreeWidgetItem* item = topLevelItem(row);
        // A row out of range, negative included, has no item, so the selection is cleared.
        if (!item) {
            clearSelection();
            return;
        }
        setCurrentItem(item);
        item->setSelected(true);
    });
}

QString ListBox::cell(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    if (!item || column < 0 || column >= columnCount())
        throw OutOfBoundsException(
            QStringLiteral("list box has no cell at row %1, column %2").arg(row).arg(column));
    return item->text(column);
}

void ListBox::setScrollPosition(int row) {
    // A row that does not exist leaves the scroll position as it is.
    if (QTreeWidgetItem* item = topLevelItem(row))
        scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    // The list's own key handling, arrow navigation among it, runs unless a handler is set and
    // answers true.
    const bool swallowed = onKeyDown && dispatch("a list box's KeyDown event",
                                                 [&] { return onKeyDown(keyText(*event)); });
    if (!swallowed)
        QTreeWidget::keyPressEvent(event);
}

} // namespace framework
