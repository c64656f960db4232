#pragma once

#include <QLabel>

#include <functional>

namespace framework {

// A text label that raises the mouse events a link needs. A label without a MouseDown event
// leaves a click to the window beneath it; with one, the label keeps the click.
class Label final : public QLabel {
    Q_OBJECT
public:
    explicit Label(const QString& text = {}, QWidget* parent = nullptr);

    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;
    std::function<void(const QPoint& position)> onMouseDown;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace framework
