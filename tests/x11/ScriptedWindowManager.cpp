/*
 * Runs the scripted window manager on a thread of its own. The constructor opens an xcb
 * connection, has the Manager take the server, makes an eventfd and starts the thread; if any step
 * fails, no thread starts and runs() stays false. The thread's loop handles events, runs work
 * queued from the test's thread and runs timers that come due, then waits on the connection and
 * the eventfd until the next timer. onManagersThread queues work under the mutex, wakes the thread
 * and waits for the work to run; the destructor sets the stop flag and wakes the thread, which
 * ends as described at its loop's end.
 */
#include "ScriptedWindowManager.h"

#include "scripted/Manager.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <future>

namespace x11_tests {

using scripted_wm::Manager;

ScriptedWindowManager::ScriptedWindowManager(const scripted_wm::Quirks& quirks)
    : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect) {
    if (xcb_connection_has_error(m_connection.get()))
        return;
    m_manager = std::make_unique<Manager>(m_connection.get(), m_record);
    m_manager->setQuirks(quirks);
    if (!m_manager->start())
        return;
    // If eventfd fails, the manager that already took the server is stopped again.
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0) {
        m_manager->stop();
        return;
    }
    m_thread = std::thread([this] { run(); });
}

ScriptedWindowManager::~ScriptedWindowManager() {
    if (m_thread.joinable()) {
        m_stopping = true;
        wake();
        m_thread.join();
    }
    if (m_wake >= 0)
        close(m_wake);
}

void ScriptedWindowManager::setQuirks(const scripted_wm::Quirks& quirks) {
    onManagersThread([&quirks](Manager& manager) { manager.setQuirks(quirks); });
}

void ScriptedWindowManager::putItsFaultsRightNow() {
    onManagersThread([](Manager& manager) { manager.putRightNow(); });
}

void ScriptedWindowManager::onManagersThread(const std::function<void(Manager&)>& work) {
    if (!runs())
        return;
    // Shared with the queued work, which outlives this call only as a copy in the queue.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    {
        const std::lock_guard lock(m_mutex);
        // Once the loop has ended, nothing would run the work and the wait would never return.
        if (m_ended)
            return;
        // Capturing work by reference holds because this call waits until the item has run.
        m_work.push_back([&work, done](Manager& manager) {
            work(manager);
            done->set_value();
        });
    }
    wake();
    finished.wait();
}

void ScriptedWindowManager::wake() const {
    const std::uint64_t one = 1;
    // A wake already pending serves as well: the count only grows.
    [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof(one));
}

bool ScriptedWindowManager::runQueuedWork() {
    std::vector<std::function<void(Manager&)>> work;
    {
        const std::lock_guard lock(m_mutex);
        work.swap(m_work);
    }
    for (const auto& item : work)
        item(*m_manager);
    return !work.empty();
}

void ScriptedWindowManager::run() {
    xcb_connection_t* connection = m_connection.get();
    while (!m_stopping && !xcb_connection_has_error(connection)) {
        bool busy = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            m_manager->handle(*event);
            std::free(event);
            busy = true;
        }
        busy = runQueuedWork() || busy;
        busy = m_manager->runDue(Clock::now()) || busy;
        xcb_flush(connection);
        // What was just done may have read events off the connection along with its replies,
        // which the wait below would not see.
        if (busy)
            continue;
        int timeoutMs = -1;
        if (const auto due = m_manager->nextDue())
            timeoutMs = static_cast<int>(std::max<long long>(
                0, std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now()).count()));
        pollfd waits[] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {m_wake, POLLIN, 0}};
        poll(waits, 2, timeoutMs);
        std::uint64_t wakes = 0;
        // Resets the counter so the next poll blocks; the descriptor is non-blocking, so this
        // returns at once when nothing was written.
        [[maybe_unused]] const ssize_t read = ::read(m_wake, &wakes, sizeof(wakes));
    }
    {
        // Under the mutex, onManagersThread either queues its work before this, and the
        // runQueuedWork call below runs it, or sees m_ended and does not wait.
        const std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    // Work queued before it ended waits no longer.
    runQueuedWork();
    m_manager->stop();
    xcb_flush(connection);
}

} // namespace x11_tests
