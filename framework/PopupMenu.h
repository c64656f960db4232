#pragma once

#include "framework/ControlEvent.h"

#include <QComboBox>

#include <functional>

namespace framework {

// A pop-up menu of text rows, counted from 0. Its Change event follows every change of the
// selected row, by the user or by code.
class PopupMenu final : public QComboBox {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent = nullptr);

    void addRow(const QString& text);
    int rowCount() const { return count(); }
    // -1 when no row is selected.
    int listIndex() const { return currentIndex(); }
    // Throws OutOfBoundsException for a row that does not exist (-1 selects none). A failure of
    // the Change event that the change raises passes to the caller.
    void setListIndex(int row);
    // The text of the selected row; empty when none is selected.
    QString text() const { return currentText(); }
    // Throws OutOfBoundsException for a row that does not exist.
    QString rowText(int row) const;

    std::function<void()> onChange;

private:
    ControlEvent m_change;
};

} // namespace framework
