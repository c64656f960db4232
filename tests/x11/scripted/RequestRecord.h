#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace scripted_wm {

// What the manager was asked about a window, as the tests count the program's ways of asking.
enum class RequestKind {
    // A MapRequest.
    Map,
    // A ConfigureRequest with a stack mode that raises the window.
    Raise,
    // _NET_RESTACK_WINDOW.
    Restack,
    // _NET_WM_STATE about full screen (add, or remove).
    FullScreenAdd,
    FullScreenRemove,
    // WM_TRANSIENT_FOR deleted, or set, while the window was managed.
    TransientDeleted,
    TransientSet,
    // _NET_ACTIVE_WINDOW.
    Activation,
};

struct Request {
    RequestKind kind;
    std::uint32_t window;
    // Who a message says it comes from: 0 a client that does not say (Qt's own full-screen
    // requests), 1 a program, 2 a pager or the user; 0 for the other requests.
    std::uint32_t source = 0;
};

// The requests in the order the manager took them, written on its thread and read on the test's.
class RequestRecord {
public:
    using Clock = std::chrono::steady_clock;

    void add(const Request& request);
    // The manager handled an event of any kind.
    void noteActivity();

    std::size_t size() const;
    std::vector<Request> since(std::size_t first) const;
    // When the manager last handled an event.
    Clock::time_point lastActivity() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    Clock::time_point m_lastActivity = Clock::now();
};

} // namespace scripted_wm
