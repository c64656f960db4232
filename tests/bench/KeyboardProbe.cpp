// Drives the real program in an X server, with or without a window manager, and checks as a user
// would, by keys and clicks alone, that a child's keys draw while the messages window is up: the
// caller arranges a problem at start-up (the databases' folder is a file) and only shapes on, so
// that every key let go on the play window draws one shape. The messages window shows itself
// without taking the keyboard, and a window manager that gave it the keyboard all the same left
// the child's keys drawing nothing. In steps:
//   first key: the messages window shows, and the first key let go draws one object;
//   after a click on the play window: the click draws one object, and a key another;
//   after Ctrl+, and Escape: the preferences window shows and goes, and a key draws;
//   after Ctrl+, and OK: the same, closed by a click on its OK button;
//   after the about window: Ctrl+A shows the about window, a key closes it, and a key draws;
//   after a click on the messages window: the click gives the messages window the keyboard and an
//       arrow key draws nothing; a click on the play window then draws, and so does a key;
//   Ctrl+Q: ends the program with exit code 0.
// Each step begins with a line "step: NAME" and each check of it prints "ok" or "FAILED", which
// tools/check_keyboard.sh counts by step; a key's check says which window had the keyboard.
// The program writes a line for every object it draws (see xprobe::launch), which the probe
// counts. Screenshots of the steps go into OUTDIR.
//
// Usage: bopplet_keyboard_probe PROGRAM OUTDIR

#include <QPoint>
#include <QRect>

#include "XWindows.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using xprobe::Clock;
using xprobe::Rect;

constexpr auto windowTimeout = std::chrono::seconds(5);
// A key or a click on the play window draws well within this.
constexpr auto drawTimeout = std::chrono::seconds(3);
// The messages window places itself again once a window manager has framed it, and the window
// manager gives the keyboard where it gives it; that, and the preferences window's own placing,
// take this long.
constexpr auto placingTime = std::chrono::milliseconds(1200);
// The preferences window's content below its menu bar, and its OK button in it as the program
// lays it out on Linux (two pixels higher than designed, and ten taller).
constexpr int contentWidth = 552;
constexpr int contentHeight = 662;
const QRect okButton(450, 620, 80, 30);

class Probe : xprobe::Script {
public:
    Probe(const char* program, std::string folder)
        : m_program(program), m_folder(std::move(folder)), m_objectLog(m_folder + "/objects.log") {}

    int run();

private:
    int drawn() { return xprobe::objectsDrawn(m_objectLog); }
    static void step(const char* name) {
        std::printf("step: %s\n", name);
        std::fflush(stdout);
    }
    void screenshot(const std::string& name) { m_x.saveScreenshot(m_folder + "/" + name + ".png"); }
    // Which of the program's windows has the keyboard, as "the play window".
    std::string keyboardHolder();
    // Waits for the objects drawn since before to come, then for any more; answers how many came.
    int drawnSince(int before);
    void checkKeyDraws(const std::string& when);
    // A place of the play window that no other window covers.
    std::optional<QPoint> playPlace();
    void checkClickOnPlayDraws();
    // Ctrl+, then closes the preferences window by close, which how names, and checks that a key
    // draws after it.
    void preferences(const char* how, void (Probe::*close)(Window));
    void pressEscape(Window) { tap(XK_Escape); }
    void clickOk(Window preferences);
    void firstKey();
    void clickedPlay();
    void aboutWindow();
    void clickedMessages();

    xprobe::Windows m_windows;
    const char* m_program;
    std::string m_folder;
    std::string m_objectLog;
    Window m_play = 0;
    Window m_messages = 0;
};

std::string Probe::keyboardHolder() {
    if (m_windows.hasKeyboard(m_play))
        return "the play window";
    if (m_messages && m_windows.hasKeyboard(m_messages))
        return "the messages window";
    return "another window or none";
}

int Probe::drawnSince(int before) {
    xprobe::waitUntil(Clock::now() + drawTimeout, [&] { return drawn() > before; });
    settle();
    return drawn() - before;
}

void Probe::checkKeyDraws(const std::string& when) {
    const std::string holder = keyboardHolder();
    const int before = drawn();
    m_x.key(XK_f, true);
    m_x.key(XK_f, false);
    const int added = drawnSince(before);
    check(added == 1, "a key draws one object " + when + " (" + std::to_string(added) +
                          " drawn; the keyboard was with " + holder + ")");
}

std::optional<QPoint> Probe::playPlace() {
    // On the left half, away from the messages window at the right edge and the legend of
    // command keys in the bottom-right corner.
    const Rect screen = m_windows.screenRect();
    std::vector<QPoint> places;
    for (const int eighths : {3, 2, 5, 1, 6})
        places.emplace_back(screen.width / 4, screen.height * eighths / 8);
    return m_windows.firstReachable(m_play, places);
}

void Probe::checkClickOnPlayDraws() {
    const std::optional<QPoint> place = playPlace();
    check(place.has_value(), "a place of the play window shows, where a click reaches it");
    if (!place)
        return;
    const int before = drawn();
    m_x.click(place->x(), place->y());
    const int added = drawnSince(before);
    check(added == 1, "a click on the play window at " + xprobe::pointText(*place) +
                          " draws one object (" + std::to_string(added) + " drawn)");
}

void Probe::preferences(const char* how, void (Probe::*close)(Window)) {
    const std::string after = std::string("after Ctrl+, and ") + how;
    step(after.c_str());
    chord(XK_comma);
    const Window preferences = m_windows.waitForOne("Preferences", Clock::now() + windowTimeout);
    check(preferences != 0, "Ctrl+, shows the preferences window");
    if (!preferences)
        return;
    std::this_thread::sleep_for(placingTime);
    std::printf("preferences window: %s, with its frame %s; the keyboard is with %s\n",
                m_windows.rect(preferences).text().c_str(),
                m_windows.frameRect(preferences).text().c_str(),
                m_windows.hasKeyboard(preferences) ? "it" : keyboardHolder().c_str());
    screenshot(std::string("preferences-before-") + how);
    (this->*close)(preferences);
    const bool went = m_windows.waitForNone("Preferences", Clock::now() + windowTimeout);
    check(went, std::string(how) + " closes the preferences window");
    if (!went)
        return;
    settle();
    checkKeyDraws(std::string("after ") + how + " closed the preferences window");
    screenshot(std::string("preferences-after-") + how);
}

void Probe::clickOk(Window preferences) {
    const Rect client = m_windows.rect(preferences);
    // The menu bar stands above the content; a content too high for the screen scrolls to keep
    // OK, the default button, in view, which brings its bottom against the window's. A window
    // narrower than its content scrolls across too, and where OK then shows the probe cannot
    // tell: Return is OK's key, and closes the window as OK does.
    const QPoint content(client.x, client.y + client.height - contentHeight);
    const QRect ok = okButton.translated(content);
    const bool located = client.width >= contentWidth && client.toQRect().contains(ok) &&
                         m_windows.screenRect().toQRect().contains(ok);
    if (!located || !m_windows.isTopmostAt(preferences, ok.center())) {
        std::printf("the OK button %s; Return stands in for a click on it\n",
                    located ? ("is covered at " + xprobe::pointText(ok.center())).c_str()
                            : "may have scrolled out of place");
        tap(XK_Return);
        return;
    }
    std::printf("clicking OK at %s\n", xprobe::pointText(ok.center()).c_str());
    m_x.click(ok.center().x(), ok.center().y());
    settle();
}

void Probe::firstKey() {
    step("first key");
    m_messages = m_windows.waitForOne("Messages", Clock::now() + windowTimeout);
    check(m_messages != 0, "the messages window shows the problem met at start-up");
    std::this_thread::sleep_for(placingTime);
    m_x.drain();
    screenshot("start");
    checkKeyDraws("as the first key let go");
    screenshot("first-key");
}

void Probe::clickedPlay() {
    step("after a click on the play window");
    checkClickOnPlayDraws();
    checkKeyDraws("after a click on the play window");
    screenshot("play-clicked");
}

void Probe::aboutWindow() {
    step("after the about window");
    chord(XK_a);
    const Window about = m_windows.waitForOne("About Bopplet", Clock::now() + windowTimeout);
    check(about != 0, "Ctrl+A shows the about window");
    if (!about)
        return;
    settle();
    screenshot("about");
    tap(XK_x);
    check(m_windows.waitForNone("About Bopplet", Clock::now() + windowTimeout),
          "a key closes the about window");
    settle();
    checkKeyDraws("after the about window closed");
    screenshot("about-closed");
}

void Probe::clickedMessages() {
    step("after a click on the messages window");
    const std::optional<QPoint> box =
        m_messages ? m_windows.descriptionBox(m_messages) : std::nullopt;
    check(box.has_value(), "the messages window's description box shows, where a click reaches it");
    if (!box)
        return;
    m_x.click(box->x(), box->y());
    settle();
    const bool taken = xprobe::waitUntil(Clock::now() + windowTimeout,
                                         [this] { return m_windows.hasKeyboard(m_messages); });
    check(taken, "a click on the messages window at " + xprobe::pointText(*box) +
                     " gives it the keyboard (it is with " + keyboardHolder() + ")");
    screenshot("messages-clicked");
    const int before = drawn();
    tap(XK_Down);
    const int added = drawnSince(before);
    check(added == 0, "an arrow key in the messages window draws nothing (" +
                          std::to_string(added) + " drawn)");
    checkClickOnPlayDraws();
    checkKeyDraws("after a click on the play window once the messages window had the keyboard");
    screenshot("play-clicked-again");
}

int Probe::run() {
    const std::string manager = m_windows.windowManager();
    const Rect screen = m_windows.screenRect();
    std::printf("screen %dx%d, window manager: %s\n", screen.width, screen.height,
                manager.empty() ? "none" : manager.c_str());
    const xprobe::Program started =
        xprobe::launchToPlayWindow(m_x, m_windows, m_program, m_play, m_objectLog.c_str());
    firstKey();
    clickedPlay();
    preferences("Escape", &Probe::pressEscape);
    preferences("OK", &Probe::clickOk);
    aboutWindow();
    clickedMessages();
    step("Ctrl+Q");
    checkQuits(started);
    return verdict("a child's keys drew beside the messages window");
}

} // namespace

int main(int argc, char** argv) {
    return xprobe::runOnProgram<Probe>(argc, argv);
}
