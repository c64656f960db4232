#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace framework {

enum class TimerMode { Off, Single, Multiple };

// A timer whose action runs under the framework's dispatch guard, never before its period has
// passed.
class Timer final : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);

    void setMode(TimerMode mode);
    TimerMode mode() const { return m_mode; }
    void setPeriodMs(int periodMs);
    int periodMs() const { return m_timer.interval(); }
    // Starts the period afresh from now.
    void reset();
    bool isActive() const { return m_timer.isActive(); }

    std::function<void()> onAction;

private:
    QTimer m_timer;
    TimerMode m_mode = TimerMode::Off;
};

} // namespace framework
