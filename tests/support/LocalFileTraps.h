#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// Files of this computer that a page may name, and that nothing showing a page should ever open:
// a named pipe, which holds whoever opens it for reading until a writer comes, and standard input
// on a pipe that stays silent. Each lets its reader go again, so that code that opens one is held
// a while, never hung, and each says whether anyone opened it.
namespace testing_support {

// A named pipe at path, made here. A thread of its own watches it: as soon as anyone has opened
// it for reading, it opens it for writing and closes it at once, so that the reader gets an empty
// file within a few milliseconds.
class NamedPipeTrap {
public:
    explicit NamedPipeTrap(const QString& path) : m_path(QFile::encodeName(path)) {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made)
            m_writer = std::thread([this] { watch(); });
    }
    ~NamedPipeTrap() {
        m_stop = true;
        if (m_writer.joinable())
            m_writer.join();
        if (m_made)
            ::unlink(m_path.constData());
    }
    NamedPipeTrap(const NamedPipeTrap&) = delete;
    NamedPipeTrap& operator=(const NamedPipeTrap&) = delete;

    bool isMade() const { return m_made; }
    // How often someone opened the pipe for reading.
    int readers() const { return m_readers; }

private:
    void watch() {
        while (!m_stop) {
            // Without a reader this fails at once (ENXIO) instead of waiting for one.
            const int writer = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                ++m_readers;
                ::close(writer);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_readers{0};
    std::thread m_writer;
};

// Standard input on a pipe that holds one byte and whose writer keeps silent for releaseMs, then
// closes, so that a reader of /dev/stdin is held until then and no longer. The byte tells whether
// anyone read. Standard input is put back as it was at the end.
class StandardInputTrap {
public:
    explicit StandardInputTrap(int releaseMs) {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        m_savedInput = ::dup(STDIN_FILENO);
        m_writeEnd = ends[1];
        m_made = m_savedInput >= 0 && ::dup2(ends[0], STDIN_FILENO) == STDIN_FILENO &&
                 ::write(m_writeEnd, "x", 1) == 1;
        ::close(ends[0]);
        m_releaser = std::thread([this, releaseMs] {
            std::unique_lock lock(m_mutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(releaseMs), [this] { return m_stop; });
            ::close(m_writeEnd);
        });
    }
    ~StandardInputTrap() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_releaser.joinable())
            m_releaser.join();
        if (m_savedInput >= 0) {
            ::dup2(m_savedInput, STDIN_FILENO);
            ::close(m_savedInput);
        }
    }
    StandardInputTrap(const StandardInputTrap&) = delete;
    StandardInputTrap& operator=(const StandardInputTrap&) = delete;

    bool isMade() const { return m_made; }
    bool wasRead() const {
        int waiting = 0;
        return ::ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting == 0;
    }

private:
    int m_savedInput = -1;
    int m_writeEnd = -1;
    bool m_made = false;
    bool m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_releaser;
};

// Ends the process with a message when it is still inside a step after timeoutMs, so that a step
// that never ends fails its test instead of holding the whole run.
class HangWatchdog {
public:
    HangWatchdog(const char* step, int timeoutMs)
        : m_thread([this, step, timeoutMs] {
              std::unique_lock lock(m_mutex);
              if (m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [this] { return m_done; }))
                  return;
              std::fprintf(stderr, "Still inside \"%s\" after %d ms: giving up.\n", step,
                           timeoutMs);
              std::_Exit(EXIT_FAILURE);
          }) {}
    ~HangWatchdog() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace testing_support
