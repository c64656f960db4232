#pragma once

#include "framework/ControlEvent.h"

#include <QPushButton>

#include <functional>

namespace framework {

// A push button whose Action event runs under the framework's dispatch guard, whether the user
// clicks it or a window's Return or Escape key presses it.
class PushButton final : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(const QString& caption = {}, QWidget* parent = nullptr);

    std::function<void()> onAction;

private:
    ControlEvent m_action;
};

} // namespace framework
