#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cstddef>
#include <utility>
#include <vector>

namespace x11_tests {

// The keys that Qt hands each of the program's windows, in the order they come.
class KeyLog final : public QObject {
public:
    KeyLog() { QCoreApplication::instance()->installEventFilter(this); }

    std::vector<int> keysOf(const QWidget& window) const {
        std::vector<int> keys;
        for (const auto& [receiver, key] : m_keys) {
            if (receiver && receiver == window.windowHandle())
                keys.push_back(key);
        }
        return keys;
    }
    std::size_t count() const { return m_keys.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* window = qobject_cast<QWindow*>(watched);
            window && event->type() == QEvent::KeyPress)
            m_keys.emplace_back(window, static_cast<QKeyEvent*>(event)->key());
        return false;
    }

private:
    std::vector<std::pair<QPointer<QWindow>, int>> m_keys;
};

} // namespace x11_tests
