// Drives the real program in an X server, with or without a window manager, and checks that the
// play window keeps the screen and the keyboard while the other windows come and go: the
// messages window (shown at start-up by a problem that the caller arranges) closes, 20 Ctrl+B
// pairs keep the play window full screen with the keyboard, the about and preferences windows
// close, and after each a key draws and the play window has the keyboard; Ctrl+Q then ends the
// program with exit code 0. A second start checks that Ctrl+Q quits from the messages window.
// tools/check_windows.sh runs it.
//
// Usage: bopplet_windows_probe PROGRAM OUTDIR

#include <QImage>

#include "XWindows.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using xprobe::Clock;
using xprobe::Rect;
using xprobe::Windows;
using xprobe::XSession;

constexpr auto windowTimeout = std::chrono::seconds(5);
constexpr int pairCount = 20;
// The legend of command keys in the play window's bottom-right corner, with a margin.
constexpr int legendWidth = 110;
constexpr int legendHeight = 130;

class Probe : xprobe::Script {
public:
    Probe(const char* program, std::string folder)
        : m_program(program), m_folder(std::move(folder)) {}

    int run();

private:
    void clickInto(Window window) {
        const Rect place = m_windows.rect(window);
        // Inside the messages window's list, clear of its buttons.
        m_x.click(place.x + place.width / 2, place.y + place.height / 4);
        settle();
    }
    bool playIsFullScreen() { return m_windows.isFullScreen(m_play); }
    // A key released on the play window changes the screen outside the legend.
    bool aKeyDraws() {
        const QImage before = m_x.screenshot();
        tap(XK_f);
        const QImage after = m_x.screenshot();
        if (before.size() != after.size())
            return false;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                const bool inLegend =
                    x >= after.width() - legendWidth && y >= after.height() - legendHeight;
                if (!inLegend && before.pixel(x, y) != after.pixel(x, y))
                    return true;
            }
        }
        return false;
    }
    void keyboardBack(const std::string& after) {
        check(m_windows.hasKeyboard(m_play), "the play window has the keyboard after " + after);
        check(aKeyDraws(), "a key draws after " + after);
    }
    xprobe::Program start(const char* what);
    Window messagesWindow();
    void closeMessages();
    void backgroundPairs();
    void about();
    void preferences();
    void quitFromMessages();

    Windows m_windows;
    const char* m_program;
    std::string m_folder;
    std::string m_manager;
    Window m_play = 0;
};

xprobe::Program Probe::start(const char* what) {
    const xprobe::Program started = xprobe::launchToPlayWindow(m_x, m_windows, m_program, m_play);
    settle();
    check(playIsFullScreen(), std::string("the play window fills the screen ") + what);
    return started;
}

Window Probe::messagesWindow() {
    const Window messages = m_windows.waitForOne("Messages", Clock::now() + windowTimeout);
    check(messages != 0, "the messages window shows the problem met at start-up");
    return messages;
}

void Probe::closeMessages() {
    const Window messages = messagesWindow();
    if (!messages)
        return;
    m_x.saveScreenshot(m_folder + "/windows-messages.png");
    clickInto(messages);
    check(m_windows.hasKeyboard(messages), "a click gives the messages window the keyboard");
    tap(XK_Escape);
    check(m_windows.waitForNone("Messages", Clock::now() + windowTimeout),
          "Escape closes the messages window");
    settle();
    keyboardBack("the messages window closed");
}

void Probe::backgroundPairs() {
    int kept = 0;
    int keyboard = 0;
    for (int pair = 0; pair < pairCount; ++pair) {
        chord(XK_b);
        chord(XK_b);
        kept += playIsFullScreen() ? 1 : 0;
        keyboard += m_windows.hasKeyboard(m_play) ? 1 : 0;
    }
    const std::string pairs = " of " + std::to_string(pairCount) + " Ctrl+B pairs";
    check(kept == pairCount,
          "the play window stays full screen" +
              std::string(m_manager.empty() ? "" : " (_NET_WM_STATE_FULLSCREEN)") + " after " +
              std::to_string(kept) + pairs);
    check(keyboard == pairCount,
          "the play window keeps the keyboard after " + std::to_string(keyboard) + pairs);
    m_x.saveScreenshot(m_folder + "/windows-after-background-pairs.png");
}

void Probe::about() {
    chord(XK_a);
    const Window about = m_windows.waitForOne("About Bopplet", Clock::now() + windowTimeout);
    check(about != 0 && m_windows.hasKeyboard(about),
          "Ctrl+A shows the about window with the keyboard");
    m_x.saveScreenshot(m_folder + "/windows-about.png");
    tap(XK_x);
    check(m_windows.waitForNone("About Bopplet", Clock::now() + windowTimeout),
          "a key closes the about window");
    settle();
    keyboardBack("the about window closed");
}

void Probe::preferences() {
    chord(XK_comma);
    const Window preferences = m_windows.waitForOne("Preferences", Clock::now() + windowTimeout);
    check(preferences != 0 && m_windows.hasKeyboard(preferences),
          "Ctrl+, shows the preferences window with the keyboard");
    tap(XK_Escape);
    check(m_windows.waitForNone("Preferences", Clock::now() + windowTimeout),
          "Escape closes the preferences window");
    settle();
    keyboardBack("the preferences window closed");
}

void Probe::quitFromMessages() {
    const xprobe::Program started = start("(second start)");
    const Window messages = messagesWindow();
    if (messages) {
        clickInto(messages);
        check(m_windows.hasKeyboard(messages), "a click gives the messages window the keyboard");
    }
    checkQuits(started, "Ctrl+Q in the messages window");
}

int Probe::run() {
    m_manager = m_windows.windowManager();
    std::printf("window manager: %s\n", m_manager.empty() ? "none" : m_manager.c_str());
    const xprobe::Program started = start("at start-up");
    closeMessages();
    backgroundPairs();
    about();
    preferences();
    checkQuits(started);
    quitFromMessages();
    return verdict("the play window kept the screen and the keyboard");
}

} // namespace

int main(int argc, char** argv) {
    return xprobe::runOnProgram<Probe>(argc, argv);
}
