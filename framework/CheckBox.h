#pragma once

#include <QCheckBox>

#include <functional>

namespace framework {

// A check box whose Action event follows every change of its value, by the user or by code.
class CheckBox final : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& caption = {}, QWidget* parent = nullptr);

    bool value() const { return isChecked(); }
    void setValue(bool value) { setChecked(value); }

    std::function<void()> onAction;
};

} // namespace framework
