#pragma once

#include <QGroupBox>

namespace framework {

// A titled frame that groups the controls placed over it.
class GroupBox final : public QGroupBox {
    Q_OBJECT
public:
    explicit GroupBox(const QString& caption = {}, QWidget* parent = nullptr)
        : QGroupBox(caption, parent) {}
};

} // namespace framework
