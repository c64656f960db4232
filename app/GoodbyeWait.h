#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// The wait between the goodbye sound and the end of the program. It asks once a second whether
// the sound still plays, from a timer, so that the event loop goes on meanwhile; and it gives up
// two seconds after the sound's length, for a sound device that never reports the end. The
// application object owns it for the Quit command.
class GoodbyeWait final : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultPollPeriodMs = 1000;
    static constexpr int defaultGraceMs = 2000;

    explicit GoodbyeWait(QObject* parent = nullptr);

    // Waits, then runs done once: at the first look, a poll period after the start and every
    // period after it, that finds stillPlaying false, and at the latest graceMs after
    // soundLengthMs. A call while a wait runs is ignored: that wait ends as it would have.
    void start(std::function<bool()> stillPlaying, int soundLengthMs, std::function<void()> done);
    bool isWaiting() const { return m_timer.isActive(); }

    // Tests shorten the wait.
    void setTiming(int pollPeriodMs, int graceMs);

private:
    void look();
    void scheduleNextLook();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_deadlineMs = 0;
    int m_pollPeriodMs = defaultPollPeriodMs;
    int m_graceMs = defaultGraceMs;
    std::function<bool()> m_stillPlaying;
    std::function<void()> m_done;
};
