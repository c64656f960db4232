#pragma once

#include "framework/ControlEvent.h"

#include <QStringList>
#include <QTreeWidget>

#include <functional>

namespace framework {

// A list of rows with columns and a heading row. Rows are addressed by their 0-based index.
// Column widths are given as percentages of the list's width and follow it when it resizes.
class ListBox final : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    void setHeadings(const QStringList& headings);
    void setColumnWidthPercents(const QList<int>& percents);

    void addRow(const QStringList& cells);
    // A failure of the Change event that removing a selected row raises passes to the caller.
    void deleteAllRows();
    int rowCount() const;
    // -1 when no row is selected.
    int selectedIndex() const;
    // A row that does not exist selects none. A failure of the Change event that the change
    // raises passes to the caller.
    void setSelectedIndex(int row);
    // Throws OutOfBoundsException for a row or column that does not exist.
    QString cell(int row, int column) const;
    // Scrolls so that row is the top visible row.
    void setScrollPosition(int row);
    // With a required selection the user cannot take the selected row away (Ctrl+click);
    // code still can.
    void setRequiresSelection(bool required) { m_requiresSelection = required; }
    // Lets the user drag rows to new places in the list; a row is never dropped into another.
    void setDragReorderRows(bool on);

    // Called on a key press with the key's text; answering true swallows the key.
    std::function<bool(const QString& key)> onKeyDown;
    // Called after the selection changed.
    std::function<void()> onChange;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColumnWidths();
    QList<int> m_widthPercents;
    bool m_requiresSelection = false;
    ControlEvent m_change;
};

} // namespace framework
