#pragma once

#include <QColor>
#include <QWidget>

namespace framework {

// A filled rectangle with rounded corners and a border, drawn behind the controls placed on it.
class RoundRectangle final : public QWidget {
    Q_OBJECT
public:
    explicit RoundRectangle(QWidget* parent = nullptr);

    void setFillColor(const QColor& color);
    void setBorderColor(const QColor& color);
    void setBorderWidth(int pixels);
    void setCornerSize(int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fillColor = Qt::white;
    QColor m_borderColor = Qt::black;
    int m_borderWidth = 1;
    int m_cornerWidth = 16;
    int m_cornerHeight = 16;
};

} // namespace framework
