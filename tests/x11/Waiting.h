#pragma once

#include <QTest>

#include <functional>

namespace x11_tests {

// How long the X server, the window manager and the program may take to show what was asked, also
// on a busy machine.
constexpr int deadlineMs = 10000;

inline bool waitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, deadlineMs);
}

} // namespace x11_tests
