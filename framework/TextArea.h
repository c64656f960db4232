#pragma once

#include "framework/ControlEvent.h"

#include <QPlainTextEdit>

#include <functional>

namespace framework {

// A text field of several lines. Its TextChange event follows every change of the text.
class TextArea final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextArea(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    // A failure of the TextChange event that the change raises passes to the caller.
    void setText(const QString& text);

    std::function<void()> onTextChange;

private:
    ControlEvent m_textChange;
};

} // namespace framework
