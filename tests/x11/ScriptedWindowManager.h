#pragma once

#include "scripted/Quirks.h"
#include "scripted/RequestRecord.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct xcb_connection_t;

namespace scripted_wm {
class Manager;
}

namespace x11_tests {

// A window manager of the tests' own that behaves as an ordinary one, or misbehaves as a test
// asks, the way that some real window manager did (scripted_wm::Quirks), and records what it was
// asked, so that a test reaches the program's second and third ways of putting a window right and
// counts its requests. It runs for as long as it lives, on a thread of its own in the test program
// with a connection of its own to the X server: a test switches its quirks and reads its record
// directly, at once and in order, with no protocol of messages in between, and the manager starts
// and ends with the test that needs it, letting every window go back to the root window as it
// ends. Its thread shares nothing with Qt's, nor with the test's own Xlib connection.
class ScriptedWindowManager final {
public:
    using Clock = std::chrono::steady_clock;

    // Runs once it has announced itself on the server, unless another window manager runs.
    explicit ScriptedWindowManager(const scripted_wm::Quirks& quirks = {});
    ~ScriptedWindowManager();
    ScriptedWindowManager(const ScriptedWindowManager&) = delete;
    ScriptedWindowManager& operator=(const ScriptedWindowManager&) = delete;

    bool runs() const { return m_thread.joinable(); }
    // From the next event that the manager handles on.
    void setQuirks(const scripted_wm::Quirks& quirks);
    // The manager puts right what its quirks stacked wrongly, before this returns, as one that
    // does so itself (see Quirks::putsRightAfterMs) at a moment that the test chooses.
    void putItsFaultsRightNow();
    // The place in the record of what comes next.
    std::size_t mark() const { return m_record.size(); }
    std::vector<scripted_wm::Request> requestsSince(std::size_t mark) const {
        return m_record.since(mark);
    }
    // When the manager last handled an event of any kind.
    Clock::time_point lastActivity() const { return m_record.lastActivity(); }

private:
    void run();
    // Runs work on the manager's thread and waits for it.
    void onManagersThread(const std::function<void(scripted_wm::Manager&)>& work);
    bool runQueuedWork();
    void wake() const;

    scripted_wm::RequestRecord m_record;
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> m_connection;
    std::unique_ptr<scripted_wm::Manager> m_manager;
    // Wakes the manager's thread from its wait on the server.
    int m_wake = -1;
    std::mutex m_mutex;
    std::vector<std::function<void(scripted_wm::Manager&)>> m_work;
    // The thread has left its loop: no more work is taken.
    bool m_ended = false;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

} // namespace x11_tests
