/*
 * Ties the button's clicked signal to onAction through a ControlEvent.
 */
#include "framework/PushButton.h"

namespace framework {

PushButton::PushButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent),
      m_action(this, &QPushButton::clicked, onAction, "a push button's Action event") {}

} // namespace framework
