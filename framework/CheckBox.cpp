/*
 * Connects the toggled signal to onAction through ControlEvent, and makes changes from code
 * through fromCode.
 */
#include "framework/CheckBox.h"

namespace framework {

CheckBox::CheckBox(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent),
      m_action(this, &QCheckBox::toggled, onAction, "a check box's Action event") {}

void CheckBox::setValue(bool value) {
    m_action.fromCode([&] { setChecked(value); });
}

} // namespace framework
