#pragma once

#include "ScriptedWindowManager.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace x11_tests {

// The X id of the native window that Qt has now for window, as the manager records it.
inline std::uint32_t serverIdOf(const QWidget& window) {
    window.winId();
    return static_cast<std::uint32_t>(window.windowHandle()->winId());
}

// What the scripted manager was asked about window since mark, in order.
inline std::vector<scripted_wm::Request> requestsAbout(const ScriptedWindowManager& manager,
                                                       const QWidget& window, std::size_t mark) {
    std::vector<scripted_wm::Request> about = manager.requestsSince(mark);
    const std::uint32_t id = serverIdOf(window);
    std::erase_if(about,
                  [id](const scripted_wm::Request& request) { return request.window != id; });
    return about;
}

inline std::size_t countOf(const std::vector<scripted_wm::Request>& requests,
                           std::initializer_list<scripted_wm::RequestKind> kinds) {
    return static_cast<std::size_t>(
        std::count_if(requests.begin(), requests.end(), [&](const scripted_wm::Request& request) {
            return std::find(kinds.begin(), kinds.end(), request.kind) != kinds.end();
        }));
}

// "Raise, Restack from 2, ...", for messages.
inline std::string described(const std::vector<scripted_wm::Request>& requests) {
    using scripted_wm::RequestKind;
    std::string text;
    for (const scripted_wm::Request& request : requests) {
        const char* kind = "";
        switch (request.kind) {
        case RequestKind::Map:
            kind = "Map";
            break;
        case RequestKind::Raise:
            kind = "Raise";
            break;
        case RequestKind::Restack:
            kind = "Restack";
            break;
        case RequestKind::FullScreenAdd:
            kind = "FullScreenAdd";
            break;
        case RequestKind::FullScreenRemove:
            kind = "FullScreenRemove";
            break;
        case RequestKind::TransientDeleted:
            kind = "TransientDeleted";
            break;
        case RequestKind::TransientSet:
            kind = "TransientSet";
            break;
        case RequestKind::Activation:
            kind = "Activation";
            break;
        }
        text += (text.empty() ? "" : ", ") + std::string(kind);
        if (request.source != 0)
            text += " from " + std::to_string(request.source);
    }
    return text.empty() ? "(nothing)" : text;
}

// Waits until the manager has handled nothing for longer than the program goes on reading how the
// windows stand after a change (4 s), so that no read of an earlier change is pending and what
// follows is the doing of the next change alone. The quiet counts from the call on at the
// earliest: the manager may not have taken in yet what the test did just before. False when that
// never comes.
inline bool waitForQuiet(const ScriptedWindowManager& manager) {
    using Clock = ScriptedWindowManager::Clock;
    constexpr auto quiet = std::chrono::milliseconds(4500);
    constexpr int deadlineMs = 40000;
    const Clock::time_point called = Clock::now();
    return QTest::qWaitFor(
        [&] { return Clock::now() - std::max(called, manager.lastActivity()) > quiet; },
        deadlineMs);
}

} // namespace x11_tests
