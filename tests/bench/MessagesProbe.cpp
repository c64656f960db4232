// Drives the real program in an X server, with or without a window manager, and checks that every
// message the messages window lists brings it above the full-screen play window, whatever came
// and went before: the caller arranges a problem at start-up and a failure at every key (the
// databases' folder is a file, and only verses are on). The messages window comes up above the
// play window; Ctrl+, and Return (the preferences window's OK) leave it there; three keys each
// list a message with the window above the play window, which keeps the keyboard; OK hides it
// and gives the play window the keyboard and the full screen back; the next key shows it above
// again, and Ctrl+Q ends the program with exit code 0. tools/check_windows.sh runs it.
//
// Usage: bopplet_messages_probe PROGRAM OUTDIR

#include <QImage>

#include "XWindows.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using xprobe::Clock;
using xprobe::Rect;
using xprobe::XSession;

constexpr auto windowTimeout = std::chrono::seconds(5);
constexpr int keyCount = 3;
// The OK button's middle in the messages window's content.
constexpr int okX = 390;
constexpr int okY = 337;
// A covered messages window shows the play window's white; the window itself is mostly grey
// background, lines of text and frames.
constexpr double leastShownShare = 0.3;

class Probe : xprobe::Script {
public:
    Probe(const char* program, std::string folder)
        : m_program(program), m_folder(std::move(folder)) {}

    int run();

private:
    // Answers the messages window when it is on screen above the play window, and checks so.
    Window checkMessagesInFront(const std::string& when);
    // The share of the window's area that the screen does not show white.
    double shownShare(Window window);
    void preferencesAndOk();
    void keysListMessages();
    void okHidesMessages(Window messages);

    xprobe::Windows m_windows;
    const char* m_program;
    std::string m_folder;
    Window m_play = 0;
};

Window Probe::checkMessagesInFront(const std::string& when) {
    const Window messages = m_windows.waitForOne("Messages", Clock::now() + windowTimeout);
    check(messages != 0, "the messages window is on screen " + when);
    if (!messages)
        return 0;
    check(m_windows.isAbove(messages, m_play),
          "the messages window is above the play window " + when +
              " (bottom to top: " + m_windows.stackingNames() + ")");
    const std::vector<Window> managed = m_windows.managerStacking();
    if (!managed.empty()) {
        const auto place = [&](Window window) {
            return std::find(managed.begin(), managed.end(), window) - managed.begin();
        };
        check(place(messages) > place(m_play),
              "the window manager stacks it above the play window " + when +
                  " (_NET_CLIENT_LIST_STACKING: " + m_windows.managerStackingNames() + ")");
    }
    const double shown = shownShare(messages);
    check(shown >= leastShownShare, "the screen shows it " + when + " (" +
                                        std::to_string(static_cast<int>(shown * 100)) +
                                        "% of its area not white)");
    return messages;
}

double Probe::shownShare(Window window) {
    const Rect place = m_windows.rect(window);
    const QImage screen = m_x.screenshot();
    const QRect area = QRect(place.x, place.y, place.width, place.height) & screen.rect();
    if (area.isEmpty())
        return 0;
    long long shown = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            shown += (screen.pixel(x, y) & 0xffffffu) != 0xffffffu ? 1 : 0;
    }
    return static_cast<double>(shown) / (static_cast<double>(area.width()) * area.height());
}

void Probe::preferencesAndOk() {
    chord(XK_comma);
    const Window preferences = m_windows.waitForOne("Preferences", Clock::now() + windowTimeout);
    check(preferences != 0 && m_windows.hasKeyboard(preferences),
          "Ctrl+, shows the preferences window with the keyboard");
    tap(XK_Return);
    check(m_windows.waitForNone("Preferences", Clock::now() + windowTimeout),
          "Return (OK) closes the preferences window");
    settle();
    check(m_windows.isFullScreen(m_play) && m_windows.hasKeyboard(m_play),
          "the play window is full screen with the keyboard after OK");
    checkMessagesInFront("after the preferences window's OK");
}

void Probe::keysListMessages() {
    const KeySym keys[keyCount] = {XK_f, XK_g, XK_h};
    for (int key = 0; key < keyCount; ++key) {
        tap(keys[key]);
        const std::string after = "after key " + std::to_string(key + 1);
        checkMessagesInFront(after);
        check(m_windows.hasKeyboard(m_play), "the play window keeps the keyboard " + after);
    }
    m_x.saveScreenshot(m_folder + "/messages-over-play.png");
}

void Probe::okHidesMessages(Window messages) {
    const Rect place = m_windows.rect(messages);
    m_x.click(place.x + okX, place.y + okY);
    settle();
    check(m_windows.waitForNone("Messages", Clock::now() + windowTimeout),
          "OK hides the messages window");
    settle();
    check(m_windows.isFullScreen(m_play), "the play window is full screen after OK");
    check(m_windows.hasKeyboard(m_play), "the play window has the keyboard after OK");
    m_x.saveScreenshot(m_folder + "/messages-hidden.png");
    tap(XK_j);
    checkMessagesInFront("after the next key");
    check(m_windows.hasKeyboard(m_play), "the play window keeps the keyboard after the next key");
}

int Probe::run() {
    const std::string manager = m_windows.windowManager();
    std::printf("window manager: %s\n", manager.empty() ? "none" : manager.c_str());
    const xprobe::Program started = xprobe::launchToPlayWindow(m_x, m_windows, m_program, m_play);
    settle();
    check(m_windows.isFullScreen(m_play), "the play window fills the screen at start-up");
    if (checkMessagesInFront("at start-up")) {
        preferencesAndOk();
        keysListMessages();
        if (const Window messages = m_windows.waitForOne("Messages", Clock::now()))
            okHidesMessages(messages);
    }
    checkQuits(started);
    return verdict("every message showed the messages window in front");
}

} // namespace

int main(int argc, char** argv) {
    return xprobe::runOnProgram<Probe>(argc, argv);
}
