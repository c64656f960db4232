#include "framework/CheckBox.h"

#include "framework/Guard.h"

namespace framework {

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
    connect(this, &QCheckBox::toggled, this, [this] {
        if (onAction)
            dispatch("a check box's Action event", onAction);
    });
}

} // namespace framework
