// Drives the real program in an X server whose screen may be cut into several monitors, with or
// without a window manager, and checks that its windows go to the main monitor. The probe learns
// the monitors from RandR and takes as the main one, as Qt does, the monitor that RandR marks
// primary or that holds the primary output, else the first one listed. The caller arranges a
// problem at start-up (the databases' folder is a file), so the messages window is up. The play
// window covers exactly the main monitor (under a window manager in the _NET_WM_STATE_FULLSCREEN
// state) and has the keyboard, and a key draws an object there: the screen changes on the main
// monitor alone. The messages window's frame ends at the main monitor's right edge with its top 90
// pixels below the monitor's top, times the program's scale (QT_SCALE_FACTOR, which the probe
// inherits with the program). Ctrl+, shows the preferences window wholly inside the main monitor,
// its frame too, and Escape closes it; Ctrl+Q ends the program with exit code 0.
// tools/check_monitors.sh runs it.
//
// Usage: bopplet_monitors_probe PROGRAM OUTDIR

#include <QRect>

#include "XWindows.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using xprobe::Clock;
using xprobe::Rect;
using xprobe::XSession;

constexpr auto windowTimeout = std::chrono::seconds(5);
// The full-screen state and the right-edge and centred places come once a window manager has
// framed the windows; that, and the window manager's answer, take this long.
constexpr auto placingTime = std::chrono::milliseconds(1200);
// How long a key's object takes to reach the log and the screen.
constexpr auto drawingTime = std::chrono::seconds(3);
// The messages window's frame top below the monitor's top, in the program's own pixels.
constexpr int messagesTop = 90;

// The program's scale: QT_SCALE_FACTOR, 1 when it is not set.
double programScale() {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    const double scale = factor ? std::atof(factor) : 0;
    return scale > 0 ? scale : 1;
}

class Probe : xprobe::Script {
public:
    Probe(const char* program, std::string folder)
        : m_program(program), m_folder(std::move(folder)), m_objectLog(m_folder + "/objects.log") {}

    int run();

private:
    bool hasWindowManager() const { return !m_manager.empty(); }
    int drawn() { return xprobe::objectsDrawn(m_objectLog); }
    void checkPlayWindow();
    void checkKeyDraws();
    void checkMessagesPlace();
    void checkPreferences();

    xprobe::Windows m_windows;
    const char* m_program;
    std::string m_folder;
    std::string m_objectLog;
    std::string m_manager;
    xlookups::Monitor m_main;
    Window m_play = 0;
};

void Probe::checkPlayWindow() {
    const auto filled = [this] {
        return m_windows.rect(m_play).toQRect() == m_main.rect &&
               (!hasWindowManager() || m_windows.hasFullScreenState(m_play));
    };
    xprobe::waitUntil(Clock::now() + placingTime, filled);
    const Rect play = m_windows.rect(m_play);
    std::printf("play window: %s\n", play.text().c_str());
    check(play.toQRect() == m_main.rect,
          "the play window covers exactly the main monitor " + m_main.name + ", " +
              Rect::fromQRect(m_main.rect).text() + " (the window: " + play.text() + ")");
    if (hasWindowManager())
        check(m_windows.hasFullScreenState(m_play),
              "it is in the window manager's full-screen state (_NET_WM_STATE_FULLSCREEN)");
}

// A key draws on the play window; the screen changes where the play window is, so inside the main
// monitor when the window covers it.
void Probe::checkKeyDraws() {
    check(xprobe::waitUntil(Clock::now() + windowTimeout,
                            [this] { return m_windows.hasKeyboard(m_play); }),
          "the play window has the keyboard");
    const int before = drawn();
    m_x.drain();
    m_x.key(XK_f, true);
    m_x.key(XK_f, false);
    const bool drew =
        xprobe::waitUntil(Clock::now() + drawingTime, [&] { return drawn() > before; });
    // The object is logged as it is drawn into the window's layer; the screen shows it at the
    // next paint, which a busy machine may hold back.
    std::vector<XRectangle> areas;
    xprobe::waitUntil(Clock::now() + drawingTime, [&] {
        m_x.drain(&areas);
        return !drew || !areas.empty();
    });
    std::this_thread::sleep_for(settleTime);
    m_x.drain(&areas);
    QRect changed;
    for (const XRectangle& area : areas)
        changed |= QRect(area.x, area.y, area.width, area.height);
    check(drew && !changed.isEmpty() && m_main.rect.contains(changed),
          "a key draws an object on the main monitor (" + std::to_string(drawn() - before) +
              " drawn; the screen changed in " +
              (changed.isEmpty() ? std::string("no place") : Rect::fromQRect(changed).text()) +
              ")");
    m_x.saveScreenshot(m_folder + "/key-drawn.png");
}

void Probe::checkMessagesPlace() {
    const Window messages = m_windows.waitForOne("Messages", Clock::now() + windowTimeout);
    check(messages != 0, "the messages window shows the problem met at start-up");
    if (!messages)
        return;
    const int right = m_main.rect.x() + m_main.rect.width();
    const int top = m_main.rect.y() + static_cast<int>(std::lround(messagesTop * programScale()));
    const auto placed = [&] {
        const Rect frame = m_windows.frameRect(messages);
        return frame.x + frame.width == right && frame.y == top;
    };
    xprobe::waitUntil(Clock::now() + placingTime, placed);
    const Rect frame = m_windows.frameRect(messages);
    std::printf("messages window: %s, with its frame %s\n", m_windows.rect(messages).text().c_str(),
                frame.text().c_str());
    check(frame.x + frame.width == right,
          "the messages window's frame ends at the main monitor's right edge (" +
              std::to_string(frame.x + frame.width) + ", the edge at " + std::to_string(right) +
              ")");
    check(frame.y == top, "its frame's top is at " + std::to_string(top) + " (got " +
                              std::to_string(frame.y) + ")");
}

void Probe::checkPreferences() {
    chord(XK_comma);
    const Window preferences = m_windows.waitForOne("Preferences", Clock::now() + windowTimeout);
    check(preferences != 0, "Ctrl+, shows the preferences window");
    if (!preferences)
        return;
    std::this_thread::sleep_for(placingTime);
    const Rect frame = m_windows.frameRect(preferences);
    std::printf("preferences window: %s, with its frame %s\n",
                m_windows.rect(preferences).text().c_str(), frame.text().c_str());
    check(m_main.rect.contains(frame.toQRect()),
          "the whole preferences window lies on the main monitor " + m_main.name +
              " (with its frame: " + frame.text() + ")");
    m_x.saveScreenshot(m_folder + "/preferences-open.png");
    tap(XK_Escape);
    check(m_windows.waitForNone("Preferences", Clock::now() + windowTimeout),
          "Escape closes the preferences window");
}

int Probe::run() {
    m_manager = m_windows.windowManager();
    const std::vector<xlookups::Monitor> monitors = m_windows.monitors();
    if (monitors.empty())
        XSession::fail("RandR lists no monitor");
    m_main = xlookups::mainAmong(monitors);
    const Rect screen = m_windows.screenRect();
    std::printf("screen %dx%d, scale %g, window manager: %s\n", screen.width, screen.height,
                programScale(), hasWindowManager() ? m_manager.c_str() : "none");
    for (const xlookups::Monitor& monitor : monitors)
        std::printf("monitor %s: %s%s%s\n", monitor.name.c_str(),
                    Rect::fromQRect(monitor.rect).text().c_str(),
                    monitor.marked ? ", marked primary" : "",
                    monitor.holdsPrimaryOutput ? ", holds the primary output" : "");
    std::printf("main monitor: %s\n", m_main.name.c_str());
    const xprobe::Program started =
        xprobe::launchToPlayWindow(m_x, m_windows, m_program, m_play, m_objectLog.c_str());
    settle();
    checkPlayWindow();
    checkKeyDraws();
    checkMessagesPlace();
    checkPreferences();
    checkQuits(started);
    return verdict("the windows went to the main monitor");
}

} // namespace

int main(int argc, char** argv) {
    return xprobe::runOnProgram<Probe>(argc, argv);
}
