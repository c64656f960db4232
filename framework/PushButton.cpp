#include "framework/PushButton.h"

#include "framework/Guard.h"

namespace framework {

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    connect(this, &QPushButton::clicked, this, [this] {
        if (onAction)
            dispatch("a push button's Action event", onAction);
    });
}

} // namespace framework
