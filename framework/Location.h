#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace framework {

// Names the operation in which a failure happened. A window's title is read only when a
// failure is reported, so the text shows the title at the time of the failure.
class Location {
public:
    // "Method: " + owner + "." + name, for modules and the application object.
    static Location method(const QString& owner, const QString& name) {
        return Location(QStringLiteral("Method: ") + owner + u'.' + name);
    }
    // "Window: " + title + ", Method: " + what, for windows and their controls.
    static Location window(const QWidget* window, const QString& what) {
        return Location(window, what);
    }

    QString text() const {
        if (!m_isWindow)
            return m_fixed;
        const QString title = m_window ? m_window->windowTitle() : QString();
        return QStringLiteral("Window: ") + title + QStringLiteral(", Method: ") + m_fixed;
    }

private:
    explicit Location(QString fixed) : m_fixed(std::move(fixed)) {}
    Location(const QWidget* window, QString what)
        : m_fixed(std::move(what)), m_window(const_cast<QWidget*>(window)), m_isWindow(true) {}

    QString m_fixed;
    QPointer<QWidget> m_window;
    bool m_isWindow = false;
};

} // namespace framework
