#pragma once

// Xlib's macros (None, Bool, ...) clash with Qt's names: include this after every Qt header.

#include <QtGlobal>

#include <chrono>
#include <csignal>
#include <future>
#include <memory>
#include <sys/types.h>
#include <thread>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include <X11/Xlib.h>

namespace x11_tests {

// Holds up the window manager that run_in_xvfb.sh started, as a busy machine does, until the pause
// ends: its process group is stopped, so that it takes in what the program asked meanwhile only
// afterwards, all at once. What a busy window manager does at times, it then does every time.
// A window manager stopped while it holds the server to itself (fluxbox grabs it at times) would
// hold up every other client too, the test among them: it goes on then, and is stopped again a
// moment later.
class WindowManagerPause {
public:
    // Whether there is a window manager of run_in_xvfb.sh's to hold up.
    static bool isPossible() { return group() > 0; }

    WindowManagerPause() : m_probe(XOpenDisplay(nullptr), &XCloseDisplay) {
        constexpr int attempts = 50;
        constexpr auto answerWait = std::chrono::milliseconds(500);
        constexpr auto retry = std::chrono::milliseconds(20);
        const pid_t manager = group();
        if (manager <= 0 || !m_probe)
            return;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            ::kill(-manager, SIGSTOP);
            // A question to the server from a client of its own, answered once no client holds
            // the server any more; it is waited for only after the window manager goes on.
            auto question = std::async(std::launch::async,
                                       [display = m_probe.get()] { XSync(display, False); });
            if (question.wait_for(answerWait) == std::future_status::ready) {
                m_group = manager;
                return;
            }
            ::kill(-manager, SIGCONT);
            question.wait();
            std::this_thread::sleep_for(retry);
        }
    }
    WindowManagerPause(const WindowManagerPause&) = delete;
    WindowManagerPause& operator=(const WindowManagerPause&) = delete;
    ~WindowManagerPause() { end(); }

    // Whether the window manager is held up now.
    bool holds() const { return m_group > 0; }

    void end() {
        if (m_group > 0)
            ::kill(-m_group, SIGCONT);
        m_group = 0;
    }

private:
    static pid_t group() {
        return static_cast<pid_t>(qEnvironmentVariableIntValue("BOPPLET_X11_WINDOW_MANAGER_GROUP"));
    }

    std::unique_ptr<Display, decltype(&XCloseDisplay)> m_probe;
    pid_t m_group = 0;
};

} // namespace x11_tests
