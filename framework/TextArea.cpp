#include "framework/TextArea.h"

#include "framework/Guard.h"

namespace framework {

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (onTextChange)
            dispatch("a text area's TextChange event", onTextChange);
    });
}

} // namespace framework
