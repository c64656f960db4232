#include "app/GoodbyeWait.h"

#include "framework/Guard.h"

#include <algorithm>
#include <utility>

GoodbyeWait::GoodbyeWait(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    // A coarse timer may fire early, and the first look must not come before a whole period.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this,
            [this] { framework::dispatch("the goodbye sound's wait", [this] { look(); }); });
}

void GoodbyeWait::start(std::function<bool()> stillPlaying, int soundLengthMs,
                        std::function<void()> done) {
    if (isWaiting())
        return;
    m_stillPlaying = std::move(stillPlaying);
    m_done = std::move(done);
    m_clock.start();
    m_deadlineMs = static_cast<qint64>(std::max(0, soundLengthMs)) + m_graceMs;
    scheduleNextLook();
}

void GoodbyeWait::setTiming(int pollPeriodMs, int graceMs) {
    m_pollPeriodMs = pollPeriodMs;
    m_graceMs = graceMs;
}

void GoodbyeWait::look() {
    if (m_stillPlaying() && m_clock.elapsed() < m_deadlineMs) {
        scheduleNextLook();
        return;
    }
    // Dropped before it runs: done may end the program, or start another wait.
    const std::function<void()> done = std::exchange(m_done, {});
    m_stillPlaying = {};
    done();
}

void GoodbyeWait::scheduleNextLook() {
    // The deadline is kept to the millisecond, not to the next whole poll period.
    const qint64 untilDeadline = std::max<qint64>(0, m_deadlineMs - m_clock.elapsed());
    m_timer.start(static_cast<int>(std::min<qint64>(m_pollPeriodMs, untilDeadline)));
}
