#pragma once

#include "framework/ControlEvent.h"

#include <QCheckBox>

#include <functional>

namespace framework {

// A check box whose Action event follows every change of its value, by the user or by code,
// enabled or not.
class CheckBox final : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& caption = {}, QWidget* parent = nullptr);

    bool value() const { return isChecked(); }
    // A failure of the Action event that the change raises passes to the caller.
    void setValue(bool value);

    std::function<void()> onAction;

private:
    ControlEvent m_action;
};

} // namespace framework
