/*
 * Connects the editor's textChanged signal to onTextChange through a ControlEvent, and setText
 * changes the text inside that event's fromCode.
 */
#include "framework/TextArea.h"

namespace framework {

TextArea::TextArea(QWidget* parent)
    : QPlainTextEdit(parent), m_textChange(this, &QPlainTextEdit::textChanged, onTextChange,
                                           "a text area's TextChange event") {}

void TextArea::setText(const QString& text) {
    m_textChange.fromCode([&] { setPlainText(text); });
}

} // namespace framework
