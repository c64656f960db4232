// Drives the real program in an X server, with or without a window manager, and checks that the
// preferences window comes above the messages window: the caller arranges a problem at start-up
// and a failure at every key (the databases' folder is a file, and only verses are on), so the
// messages window is up; Ctrl+, shows the preferences window above it, and a click on the
// preferences window keeps it there; OK closes it, the next key's message brings the messages
// window above the play window again, and Ctrl+Q ends the program with exit code 0.
// tools/check_small_screens_and_focus.sh runs it.
//
// Usage: bopplet_preferences_stacking_probe PROGRAM OUTDIR

#include <QPoint>
#include <QRect>

#include "XWindows.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using xprobe::Clock;
using xprobe::Rect;

constexpr auto windowTimeout = std::chrono::seconds(5);
constexpr int contentHeight = 662;
// Places in the preferences window's content that hold no control: the margins beside and
// between the group boxes and the empty corner below them.
const QPoint emptyPlaces[] = {{10, 300}, {275, 300}, {541, 300}, {150, 640}};

class Probe : xprobe::Script {
public:
    Probe(const char* program, std::string folder)
        : m_program(program), m_folder(std::move(folder)) {}

    int run();

private:
    // Checks that upper is above lower in the X stacking order, and in the window manager's own
    // when one runs.
    void checkAbove(Window upper, const char* upperName, Window lower, const char* lowerName,
                    const std::string& when);
    // An empty place of the preferences window that the messages window does not cover.
    std::optional<QPoint> placeToClick(Window preferences, Window messages);
    void preferencesAboveMessages(Window messages);

    xprobe::Windows m_windows;
    const char* m_program;
    std::string m_folder;
    Window m_play = 0;
};

void Probe::checkAbove(Window upper, const char* upperName, Window lower, const char* lowerName,
                       const std::string& when) {
    const std::string what =
        std::string("the ") + upperName + " window is above the " + lowerName + " window " + when;
    check(m_windows.isAbove(upper, lower),
          what + " (bottom to top: " + m_windows.stackingNames() + ")");
    const std::vector<Window> managed = m_windows.managerStacking();
    if (managed.empty())
        return;
    const auto place = [&](Window window) {
        return std::find(managed.begin(), managed.end(), window) - managed.begin();
    };
    check(place(upper) > place(lower),
          "the window manager has it so too (" + m_windows.managerStackingNames() + ")");
}

std::optional<QPoint> Probe::placeToClick(Window preferences, Window messages) {
    const Rect client = m_windows.rect(preferences);
    // The menu bar stands above the content.
    const QPoint content(client.x, client.y + client.height - contentHeight);
    const QRect covered = m_windows.frameRect(messages).toQRect();
    const QRect screen = m_windows.screenRect().toQRect();
    for (const QPoint& place : emptyPlaces) {
        const QPoint onScreen = content + place;
        if (screen.contains(onScreen) && !covered.contains(onScreen))
            return onScreen;
    }
    return std::nullopt;
}

void Probe::preferencesAboveMessages(Window messages) {
    chord(XK_comma);
    const Window preferences = m_windows.waitForOne("Preferences", Clock::now() + windowTimeout);
    check(preferences != 0, "Ctrl+, shows the preferences window");
    if (!preferences)
        return;
    settle();
    checkAbove(preferences, "preferences", messages, "messages", "as it opens");
    m_x.saveScreenshot(m_folder + "/preferences-and-messages.png");
    const std::optional<QPoint> place = placeToClick(preferences, messages);
    check(place.has_value(), "an empty place of the preferences window shows beside the "
                             "messages window");
    if (place) {
        m_x.click(place->x(), place->y());
        settle();
        checkAbove(preferences, "preferences", messages, "messages",
                   "after a click on the preferences window");
        check(m_windows.hasKeyboard(preferences), "the click gives it the keyboard");
        m_x.saveScreenshot(m_folder + "/preferences-clicked.png");
    }
    // Return is OK's key wherever the keyboard is in the window.
    tap(XK_Return);
    check(m_windows.waitForNone("Preferences", Clock::now() + windowTimeout),
          "Return (OK) closes the preferences window");
    settle();
}

int Probe::run() {
    const std::string manager = m_windows.windowManager();
    std::printf("window manager: %s\n", manager.empty() ? "none" : manager.c_str());
    const xprobe::Program started = xprobe::launchToPlayWindow(m_x, m_windows, m_program, m_play);
    settle();
    const Window messages = m_windows.waitForOne("Messages", Clock::now() + windowTimeout);
    check(messages != 0, "the messages window shows the problem met at start-up");
    if (messages) {
        preferencesAboveMessages(messages);
        tap(XK_f);
        const Window listed = m_windows.waitForOne("Messages", Clock::now() + windowTimeout);
        check(listed != 0, "the next key lists a message");
        if (listed)
            checkAbove(listed, "messages", m_play, "play", "after the next key");
    }
    checkQuits(started);
    return verdict("the preferences window came above the messages window");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM OUTDIR\n", argv[0]);
        return EXIT_FAILURE;
    }
    Probe probe(argv[1], argv[2]);
    return probe.run();
}
