#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

namespace framework {

class Window;

// A horizontal divider that the user drags up and down. Panes before it end at its top edge,
// panes after it start below it; a drag keeps at least minBeforeArea pixels between the top of
// the window's content and the divider, and minAfterArea pixels between the divider and the
// bottom of the content.
class Splitter final : public QWidget {
    Q_OBJECT
public:
    explicit Splitter(Window& window);

    void addControl(QWidget* control, bool beforeSplitter);
    void setMinBeforeArea(int pixels) { m_minBeforeArea = pixels; }
    void setMinAfterArea(int pixels) { m_minAfterArea = pixels; }
    // Moves the divider by deltaY pixels within the limits, resizing the panes.
    void moveBy(int deltaY);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Window& m_window;
    std::vector<QPointer<QWidget>> m_before;
    std::vector<QPointer<QWidget>> m_after;
    int m_minBeforeArea = 0;
    int m_minAfterArea = 0;
    int m_dragStartY = 0;
};

} // namespace framework
