#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <system_error>

namespace framework {

// Runs one function on a thread of its own and keeps its result until the owner takes it, so
// that work the UI thread does not need at once never holds it up. The owner asks whether the
// result is ready and never waits for it, except when the task is destroyed (or replaced)
// while the function still runs. The function must not touch widgets or anything else that
// belongs to the UI thread; an exception it lets through is thrown again by take().
template <class T> class BackgroundTask final {
public:
    BackgroundTask() = default;

    // Starts work; a task that cannot get a thread (the system is out of them) stays idle, and
    // the owner does without the result.
    void start(std::function<T()> work) {
        try {
            m_result = std::async(std::launch::async, std::move(work));
        } catch (const std::system_error&) {
            m_result = {};
        }
    }

    // Started, and the result not taken yet.
    bool isPending() const { return m_result.valid(); }
    bool isReady() const {
        return m_result.valid() &&
               m_result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    // Only when ready: the result, after which the task is idle again.
    T take() { return m_result.get(); }

private:
    std::future<T> m_result;
};

} // namespace framework
