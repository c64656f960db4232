/*
 * Keeps the manager's requests and the time of its last event behind one mutex, so the manager's
 * thread can write while the test's thread reads; a test takes size first and later reads only
 * what came after through since.
 */
#include "scripted/RequestRecord.h"

namespace scripted_wm {

void RequestRecord::add(const Request& request) {
    const std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
}

void RequestRecord::noteActivity() {
    const std::lock_guard lock(m_mutex);
    m_lastActivity = Clock::now();
}

std::size_t RequestRecord::size() const {
    const std::lock_guard lock(m_mutex);
    return m_requests.size();
}

std::vector<Request> RequestRecord::since(std::size_t first) const {
    const std::lock_guard lock(m_mutex);
    // A first at or past the end gives an empty list, never an iterator beyond the end.
    if (first >= m_requests.size())
        return {};
    return {m_requests.begin() + static_cast<std::ptrdiff_t>(first), m_requests.end()};
}

RequestRecord::Clock::time_point RequestRecord::lastActivity() const {
    const std::lock_guard lock(m_mutex);
    return m_lastActivity;
}

} // namespace scripted_wm
