// Drives the real program in an X server, with or without a window manager, and checks how the
// preferences and about windows stand beside the messages and play windows: the caller arranges a
// problem at start-up and a failure at every key (the databases' folder is a file, and only verses
// are on), so the messages window is up, 90 pixels down and against the screen's right edge with
// its frame. Ctrl+, shows the preferences window above it, and a click on the preferences window
// keeps it there; a click on the messages window brings that forward and leaves the preferences
// window above the play window, where a click still reaches it; a click on the preferences window's
// title bar (under a window manager) or inside it brings it above the messages window again. The
// about window (Ctrl+A) stays above the play window alike and comes above the messages window by
// its title bar; a click inside it closes it. Then the play window comes forward while the
// preferences window is open again, at a click on it where no other window covers it (which gives
// it the keyboard), at Ctrl+W and at Ctrl+B twice, and each time the preferences window stays above
// it; a click inside the preferences window and Escape close it and reach no other window: the
// messages window lists no new message, and nothing is drawn (the program writes a line for every
// object it draws, see xprobe::launch). The about window stays above the play window alike, and a
// click inside closes it. The next key's message brings the messages window above the play window
// again, and Ctrl+Q ends the program with exit code 0.
// tools/check_small_screens_and_focus.sh runs it.
//
// Usage: bopplet_preferences_stacking_probe PROGRAM OUTDIR

#include <QImage>
#include <QPoint>
#include <QRect>

#include "XWindows.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using xprobe::Clock;
using xprobe::Rect;

constexpr auto windowTimeout = std::chrono::seconds(5);
// The messages window places itself again once a window manager has framed it; that, and the
// window manager's answer, take this long.
constexpr auto placingTime = std::chrono::milliseconds(1200);
// Where the messages window stands: its frame's top this far down, its frame against the right
// edge of the screen.
constexpr int messagesTop = 90;
// A title bar lower than this is no title bar to click.
constexpr int lowestTitleBar = 4;
// How far from the screen's edges a click on the play window goes.
constexpr int playSpotMargin = 20;

// A window that the user asks for over the play window: its content's height below its menu bar,
// and places in its content that hold no control, where a click only brings it forward (or, in the
// about window, closes it).
struct AskedFor {
    const char* title;
    const char* name;
    int contentHeight;
    std::vector<QPoint> emptyPlaces;
};
// The preferences window's margins beside and between the group boxes and the empty corner below
// them; the about window's margin left of its picture, the gap between the picture and the list
// of keys, and the margin left of its text.
const AskedFor preferencesWindow{
    "Preferences", "preferences", 662, {{10, 300}, {275, 300}, {541, 300}, {150, 640}}};
const AskedFor aboutWindow{"About Bopplet", "about", 501, {{10, 130}, {235, 140}, {10, 400}}};

class Probe : xprobe::Script {
public:
    Probe(const char* program, std::string folder)
        : m_program(program), m_folder(std::move(folder)), m_objectLog(m_folder + "/objects.log") {}

    int run();

private:
    bool hasWindowManager() const { return !m_manager.empty(); }
    int drawn() { return xprobe::objectsDrawn(m_objectLog); }
    // Checks that upper is above lower in the X stacking order, and in the window manager's own
    // when one runs.
    void checkAbove(Window upper, const char* upperName, Window lower, const char* lowerName,
                    const std::string& when);
    void checkMessagesPlace(Window messages);
    std::optional<QPoint> emptyPlace(Window window, const AskedFor& asked);
    std::optional<QPoint> titleBar(Window window);
    // Clicks an empty place of the window; answers whether one could be clicked.
    bool clickInside(Window window, const AskedFor& asked);
    void clickMessages(Window window, const AskedFor& asked, Window messages,
                       const std::string& shot);
    void clickTitleBar(Window window, const AskedFor& asked, Window messages,
                       const std::string& shot);
    void preferencesAboveMessages(Window messages);
    void aboutAboveMessages(Window messages);
    // A place of the play window that no other window covers.
    std::optional<QPoint> playSpot();
    // What the screen shows of the messages window, blanked out where covered (a place on the
    // screen) lies.
    QImage messagesPicture(Window messages, const QRect& covered);
    // Shows the window that the shortcut Ctrl+key asks for, then brings the play window forward
    // in every way the user can while the window is open; answers the window, or 0 when it did
    // not show, and in spot the place on the play window that was clicked, when one was.
    Window openAbovePlay(KeySym key, const char* shortcut, const AskedFor& asked, QPoint& spot);
    void preferencesAbovePlay(Window messages);
    void aboutAbovePlay();

    xprobe::Windows m_windows;
    const char* m_program;
    std::string m_folder;
    std::string m_objectLog;
    std::string m_manager;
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

void Probe::checkMessagesPlace(Window messages) {
    const Rect screen = m_windows.screenRect();
    const auto placed = [&] {
        const Rect frame = m_windows.frameRect(messages);
        return frame.x + frame.width == screen.width && frame.y == messagesTop;
    };
    xprobe::waitUntil(Clock::now() + placingTime, placed);
    const Rect client = m_windows.rect(messages);
    const Rect frame = m_windows.frameRect(messages);
    std::printf("messages window: %s, with its frame %s\n", client.text().c_str(),
                frame.text().c_str());
    const int right = frame.x + frame.width;
    check(right == screen.width, "the messages window's frame ends at the screen's right edge (" +
                                     std::to_string(right) + " of " + std::to_string(screen.width) +
                                     ")");
    check(frame.y == messagesTop, "its frame's top is at " + std::to_string(messagesTop) +
                                      " (got " + std::to_string(frame.y) + ")");
}

std::optional<QPoint> Probe::emptyPlace(Window window, const AskedFor& asked) {
    const Rect client = m_windows.rect(window);
    // The menu bar stands above the content; a content too high for the screen scrolls, with its
    // bottom, where the default button is, in view.
    const QPoint content(client.x, client.y + client.height - asked.contentHeight);
    std::vector<QPoint> places;
    for (const QPoint& place : asked.emptyPlaces) {
        if (client.toQRect().contains(content + place))
            places.push_back(content + place);
    }
    return m_windows.firstReachable(window, places);
}

std::optional<QPoint> Probe::titleBar(Window window) {
    const Rect client = m_windows.rect(window);
    const Rect frame = m_windows.frameRect(window);
    const int height = client.y - frame.y;
    if (height < lowestTitleBar)
        return std::nullopt;
    // Away from the frame's buttons at either end, and left of a window at the right edge.
    std::vector<QPoint> places;
    for (const int share : {2, 3, 4})
        places.emplace_back(frame.x + frame.width / share, frame.y + height / 2);
    return m_windows.firstReachable(window, places);
}

bool Probe::clickInside(Window window, const AskedFor& asked) {
    const std::optional<QPoint> place = emptyPlace(window, asked);
    check(place.has_value(), std::string("an empty place of the ") + asked.name +
                                 " window shows, where a click reaches it");
    if (!place)
        return false;
    m_x.click(place->x(), place->y());
    settle();
    return true;
}

// A window manager keeps a full-screen window that has the keyboard above the windows that do not
// belong to it: a window asked for that did not belong to the play window fell under it at a click
// on the messages window, where no click could reach it.
void Probe::clickMessages(Window window, const AskedFor& asked, Window messages,
                          const std::string& shot) {
    const std::optional<QPoint> box = m_windows.descriptionBox(messages);
    check(box.has_value(), std::string("the messages window's description box shows beside the ") +
                               asked.name + " window");
    if (!box)
        return;
    m_x.click(box->x(), box->y());
    settle();
    std::printf("clicked the messages window at %s\n", xprobe::pointText(*box).c_str());
    const std::string when = "after a click on the messages window";
    checkAbove(window, asked.name, m_play, "play", when);
    checkAbove(messages, "messages", m_play, "play", when);
    // As a window manager would, and so the next click on the window has something to do.
    checkAbove(messages, "messages", window, asked.name, when);
    const std::optional<QPoint> place = emptyPlace(window, asked);
    check(m_windows.isViewable(window) && place,
          std::string("the ") + asked.name + " window is still viewable, and a click on it " +
              (place ? "at " + xprobe::pointText(*place) : std::string("(nowhere)")) +
              " reaches it rather than the play window");
    m_x.saveScreenshot(m_folder + "/" + shot);
}

void Probe::clickTitleBar(Window window, const AskedFor& asked, Window messages,
                          const std::string& shot) {
    const std::optional<QPoint> bar = titleBar(window);
    check(bar.has_value(), std::string("the ") + asked.name +
                               " window's title bar shows beside the messages window");
    if (!bar)
        return;
    m_x.click(bar->x(), bar->y());
    settle();
    std::printf("clicked the %s window's title bar at %s\n", asked.name,
                xprobe::pointText(*bar).c_str());
    checkAbove(window, asked.name, messages, "messages", "after a click on its title bar");
    m_x.saveScreenshot(m_folder + "/" + shot);
}

void Probe::preferencesAboveMessages(Window messages) {
    chord(XK_comma);
    const Window preferences =
        m_windows.waitForOne(preferencesWindow.title, Clock::now() + windowTimeout);
    check(preferences != 0, "Ctrl+, shows the preferences window");
    if (!preferences)
        return;
    settle();
    std::printf("preferences window: %s, with its frame %s\n",
                m_windows.rect(preferences).text().c_str(),
                m_windows.frameRect(preferences).text().c_str());
    checkAbove(preferences, "preferences", messages, "messages", "as it opens");
    m_x.saveScreenshot(m_folder + "/preferences-and-messages.png");
    if (clickInside(preferences, preferencesWindow)) {
        checkAbove(preferences, "preferences", messages, "messages",
                   "after a click on the preferences window");
        check(m_windows.hasKeyboard(preferences), "the click gives it the keyboard");
        m_x.saveScreenshot(m_folder + "/preferences-clicked.png");
    }
    clickMessages(preferences, preferencesWindow, messages, "preferences-after-messages-click.png");
    if (hasWindowManager()) {
        clickTitleBar(preferences, preferencesWindow, messages,
                      "preferences-after-title-bar-click.png");
        clickMessages(preferences, preferencesWindow, messages,
                      "preferences-after-second-messages-click.png");
    }
    if (clickInside(preferences, preferencesWindow)) {
        checkAbove(preferences, "preferences", messages, "messages",
                   "after a click inside it, the messages window clicked before");
        check(m_windows.hasKeyboard(preferences), "the click gives it the keyboard");
        m_x.saveScreenshot(m_folder + "/preferences-clicked-after-messages.png");
    }
    // Return is OK's key wherever the keyboard is in the window.
    tap(XK_Return);
    check(m_windows.waitForNone(preferencesWindow.title, Clock::now() + windowTimeout),
          "Return (OK) closes the preferences window");
    settle();
}

void Probe::aboutAboveMessages(Window messages) {
    chord(XK_a);
    const Window about = m_windows.waitForOne(aboutWindow.title, Clock::now() + windowTimeout);
    check(about != 0, "Ctrl+A shows the about window");
    if (!about)
        return;
    settle();
    std::printf("about window: %s, with its frame %s\n", m_windows.rect(about).text().c_str(),
                m_windows.frameRect(about).text().c_str());
    checkAbove(about, "about", messages, "messages", "as it opens");
    clickMessages(about, aboutWindow, messages, "about-after-messages-click.png");
    if (hasWindowManager())
        clickTitleBar(about, aboutWindow, messages, "about-after-title-bar-click.png");
    if (clickInside(about, aboutWindow)) {
        check(m_windows.waitForNone(aboutWindow.title, Clock::now() + windowTimeout),
              "a click inside the about window closes it");
    }
    settle();
}

std::optional<QPoint> Probe::playSpot() {
    // The screen's left corners: the messages window stands at the right edge, the windows asked
    // for in the middle.
    const Rect screen = m_windows.screenRect();
    return m_windows.firstReachable(m_play, {{playSpotMargin, screen.height - playSpotMargin},
                                             {playSpotMargin, playSpotMargin}});
}

QImage Probe::messagesPicture(Window messages, const QRect& covered) {
    const QRect client = m_windows.rect(messages).toQRect();
    QImage picture = m_x.screenshot().copy(client);
    const QRect blanked = covered.translated(-client.topLeft()) & picture.rect();
    for (int y = blanked.top(); y <= blanked.bottom(); ++y) {
        for (int x = blanked.left(); x <= blanked.right(); ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    }
    return picture;
}

// The play window comes forward at a click on it, at Ctrl+W (the wipe) and at Ctrl+B twice (the
// black background on and off again, which hides the play window and shows it again). Without a
// window manager it came above the windows that belong to it, and the window asked for was lost
// under it.
Window Probe::openAbovePlay(KeySym key, const char* shortcut, const AskedFor& asked, QPoint& spot) {
    chord(key);
    const Window window = m_windows.waitForOne(asked.title, Clock::now() + windowTimeout);
    check(window != 0, std::string(shortcut) + " shows the " + asked.name + " window again");
    if (!window)
        return 0;
    settle();
    const std::optional<QPoint> place = playSpot();
    check(place.has_value(), std::string("a place of the play window shows beside the ") +
                                 asked.name + " window, where a click reaches it");
    if (!place)
        return window;
    spot = *place;
    struct Forward {
        const char* what;
        const char* shot;
        std::function<void()> act;
    };
    const std::vector<Forward> forwards = {
        {"a click on the play window", "play-clicked",
         [&] {
             m_x.click(spot.x(), spot.y());
             settle();
             std::printf("clicked the play window at %s\n", xprobe::pointText(spot).c_str());
             check(m_windows.hasKeyboard(m_play), "the click gives the play window the keyboard");
         }},
        {"Ctrl+W", "wiped", [&] { chord(XK_w); }},
        {"Ctrl+B twice", "black-background-off",
         [&] {
             chord(XK_b);
             chord(XK_b);
         }},
    };
    for (const Forward& forward : forwards) {
        forward.act();
        checkAbove(window, asked.name, m_play, "play", std::string("after ") + forward.what);
        m_x.saveScreenshot(m_folder + "/" + asked.name + "-above-play-" + forward.shot + ".png");
    }
    return window;
}

void Probe::preferencesAbovePlay(Window messages) {
    QPoint spot;
    const Window preferences = openAbovePlay(XK_comma, "Ctrl+,", preferencesWindow, spot);
    if (!preferences)
        return;
    // With only verses on, as the caller arranges, a key or a click that reaches the play window
    // lists a message instead of drawing, and the messages window shows it (in its count, its list
    // and the text below). That the click inside the preferences window and Escape reach no other
    // window shows as the messages window unchanged, but for what the preferences window covers
    // now, and, whichever kinds are on, as no object drawn.
    const QRect covered = m_windows.isAbove(preferences, messages)
                              ? m_windows.frameRect(preferences).toQRect()
                              : QRect();
    const QImage before = messagesPicture(messages, covered);
    const int drawnBefore = drawn();
    clickInside(preferences, preferencesWindow);
    tap(XK_Escape);
    check(m_windows.waitForNone(preferencesWindow.title, Clock::now() + windowTimeout),
          "a click inside the preferences window and Escape close it");
    // Where the pointer was for the first picture, away from the messages window's controls.
    m_x.movePointer(spot.x(), spot.y());
    settle();
    const bool unchanged = messagesPicture(messages, covered) == before;
    const int drawnSince = drawn() - drawnBefore;
    check(unchanged && drawnSince == 0,
          "the click and Escape reached no other window: the messages window shows " +
              std::string(unchanged ? "no new message" : "something new") + ", and " +
              std::to_string(drawnSince) + " objects were drawn");
    m_x.saveScreenshot(m_folder + "/preferences-closed-by-escape.png");
}

void Probe::aboutAbovePlay() {
    QPoint spot;
    const Window about = openAbovePlay(XK_a, "Ctrl+A", aboutWindow, spot);
    if (about && clickInside(about, aboutWindow)) {
        check(m_windows.waitForNone(aboutWindow.title, Clock::now() + windowTimeout),
              "a click inside the about window closes it");
    }
    settle();
}

int Probe::run() {
    m_manager = m_windows.windowManager();
    const Rect screen = m_windows.screenRect();
    std::printf("screen %dx%d, window manager: %s\n", screen.width, screen.height,
                hasWindowManager() ? m_manager.c_str() : "none");
    const xprobe::Program started =
        xprobe::launchToPlayWindow(m_x, m_windows, m_program, m_play, m_objectLog.c_str());
    settle();
    const Window messages = m_windows.waitForOne("Messages", Clock::now() + windowTimeout);
    check(messages != 0, "the messages window shows the problem met at start-up");
    if (messages) {
        checkMessagesPlace(messages);
        preferencesAboveMessages(messages);
        aboutAboveMessages(messages);
        preferencesAbovePlay(messages);
        aboutAbovePlay();
        tap(XK_f);
        const Window listed = m_windows.waitForOne("Messages", Clock::now() + windowTimeout);
        check(listed != 0, "the next key lists a message");
        if (listed)
            checkAbove(listed, "messages", m_play, "play", "after the next key");
    }
    checkQuits(started);
    return verdict("the preferences and about windows stood above the play window");
}

} // namespace

int main(int argc, char** argv) {
    return xprobe::runOnProgram<Probe>(argc, argv);
}
