#pragma once

#include <QPlainTextEdit>

#include <functional>

namespace framework {

// A text field of several lines. Its TextChange event follows every change of the text.
class TextArea final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextArea(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }

    std::function<void()> onTextChange;
};

} // namespace framework
