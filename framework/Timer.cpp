#include "framework/Timer.h"

#include "framework/Guard.h"

namespace framework {

Timer::Timer(QObject* parent) : QObject(parent) {
    // Qt's default coarse timer may fire up to 5 % early; a period is a promise that nothing
    // happens before it has passed.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_mode == TimerMode::Single)
            m_mode = TimerMode::Off;
        if (onAction)
            dispatch("a timer's Action event", onAction);
    });
}

void Timer::setMode(TimerMode mode) {
    m_mode = mode;
    m_timer.setSingleShot(mode == TimerMode::Single);
    if (mode == TimerMode::Off)
        m_timer.stop();
    else
        m_timer.start();
}

void Timer::setPeriodMs(int periodMs) {
    m_timer.setInterval(periodMs);
}

void Timer::reset() {
    if (m_mode != TimerMode::Off)
        m_timer.start();
}

} // namespace framework
