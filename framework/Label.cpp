/*
 * Passes a label's hover and press to its owner's handlers, each run under the dispatch guard.
 */
#include "framework/Label.h"

#include "framework/Guard.h"

#include <QMouseEvent>

namespace framework {

Label::Label(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void Label::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    if (onMouseEnter)
        dispatch("a label's MouseEnter event", onMouseEnter);
}

void Label::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    if (onMouseExit)
        dispatch("a label's MouseExit event", onMouseExit);
}

void Label::mousePressEvent(QMouseEvent* event) {
    if (!onMouseDown) {
        QLabel::mousePressEvent(event);
        return;
    }
    // Accepting the press keeps it from reaching the widget beneath.
    event->accept();
    // Taken before the handler runs, in the label's own coordinates, rounded to whole pixels.
    const QPoint position = event->position().toPoint();
    dispatch("a label's MouseDown event", [&] { onMouseDown(position); });
}

} // namespace framework
