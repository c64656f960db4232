// Drives the real program in an X server of any screen size, with or without a window manager,
// and checks that the preferences window, which has no close box, can always be closed: Ctrl+,
// shows it wholly on the screen (its frame too, under a window manager), with its OK and Wipe
// buttons showing as it opens, the whole OK button inside the window; a click on OK hides it and
// gives the play window the keyboard back. The window stands in the middle of the screen's width
// with its frame; on a screen of 800 pixels high or more it keeps its size (its content and the
// menu bar) and stands in the middle of its height too. Ctrl+A then shows the about window in the
// middle of the screen with its frame, and a key closes it; Ctrl+Q ends the program with exit
// code 0.
//
// The probe cannot ask the program where its buttons are, so it looks for them in a screenshot.
// On a screen with room for the whole window it cuts both buttons out at their places in the
// layout and keeps the pictures in BUTTONS_DIR; on a smaller screen it looks for those pictures
// inside the window, wherever a scrolled content or another layout may show them.
// tools/check_small_screens_and_focus.sh runs it, on a large screen first.
//
// Usage: bopplet_preferences_fit_probe PROGRAM OUTDIR BUTTONS_DIR

#include <QImage>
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

namespace {

using xprobe::Clock;
using xprobe::Rect;
using xprobe::XSession;

constexpr auto windowTimeout = std::chrono::seconds(5);
// The window's own check that it is on screen, and a window manager's placing, take this long.
constexpr auto placingTime = std::chrono::milliseconds(1200);
constexpr int contentWidth = 552;
constexpr int contentHeight = 662;
constexpr int highestMenuBar = 40;
// Screens at least this high have room for the whole window and its frame.
constexpr int roomyScreenHeight = 800;
// How far from the screen's middle the middle of a window's frame may lie: a frame of an odd size
// has no middle pixel. A window placed by its size without the frame, which a window manager adds
// later, lies half a title bar lower.
constexpr int centreTolerance = 2;

// A button of the window, with its place in the content; its picture is taken inside its frame,
// which the keyboard focus and the default button's mark change.
struct Button {
    const char* name;
    QRect place;
    const char* pictureFile;
};
constexpr int frameWidth = 3;
const Button okButton{"OK", QRect(450, 622, 80, 20), "ok.png"};
const Button wipeButton{"Wipe", QRect(358, 622, 80, 20), "wipe.png"};

QRect insideFrame(const QRect& place) {
    return place.adjusted(frameWidth, frameWidth, -frameWidth, -frameWidth);
}

std::string where(const std::optional<QPoint>& found) {
    if (!found)
        return "not on screen";
    return "at (" + std::to_string(found->x()) + "," + std::to_string(found->y()) + ")";
}

class Probe : xprobe::Script {
public:
    Probe(const char* program, std::string folder, std::string buttonsFolder)
        : m_program(program), m_folder(std::move(folder)),
          m_buttonsFolder(std::move(buttonsFolder)) {}

    int run();

private:
    bool isRoomy() { return m_windows.screenRect().height >= roomyScreenHeight; }
    std::string screenName() {
        const Rect screen = m_windows.screenRect();
        return std::to_string(screen.width) + "x" + std::to_string(screen.height);
    }
    // Checks that frame stands in the middle of the screen's width, and of its height when
    // vertically says so.
    void checkCentred(const std::string& what, const Rect& frame, bool vertically);
    void checkPlace(Window preferences);
    void checkOkInside(const QPoint& ok, Window preferences);
    // The button's middle on the screen, when its picture shows inside the window.
    std::optional<QPoint> find(const QImage& screen, const Button& button, Window preferences);
    void keepButtonPictures(const QImage& screen, Window preferences);
    void clickOk(const std::optional<QPoint>& ok);
    void checkAbout();

    xprobe::Windows m_windows;
    const char* m_program;
    std::string m_folder;
    std::string m_buttonsFolder;
    std::string m_manager;
    Window m_play = 0;
};

void Probe::checkCentred(const std::string& what, const Rect& frame, bool vertically) {
    const Rect screen = m_windows.screenRect();
    const QPoint middle = frame.middle();
    const QPoint wanted = screen.middle();
    const bool across = std::abs(middle.x() - wanted.x()) <= centreTolerance;
    const bool down = std::abs(middle.y() - wanted.y()) <= centreTolerance;
    check(across && (down || !vertically),
          what + " stands in the middle of the screen" + (vertically ? "" : "'s width") +
              " with its frame (its middle at " + xprobe::pointText(middle) + ", the screen's at " +
              xprobe::pointText(wanted) + ")");
}

void Probe::checkPlace(Window preferences) {
    const Rect screen = m_windows.screenRect();
    const Rect client = m_windows.rect(preferences);
    const Rect frame = m_windows.frameRect(preferences);
    std::printf("preferences window: %s, with its frame %s, its middle at %s\n",
                client.text().c_str(), frame.text().c_str(),
                xprobe::pointText(frame.middle()).c_str());
    check(screen.contains(frame), "the whole preferences window lies on the " + screenName() +
                                      " screen (with its frame: " + frame.text() + ")");
    checkCentred("it", frame, isRoomy());
    if (!isRoomy())
        return;
    const int menuBarHeight = client.height - contentHeight;
    check(client.width == contentWidth && menuBarHeight > 0 && menuBarHeight <= highestMenuBar,
          "it keeps its size, the content and the menu bar above it (" + client.text() + ")");
}

void Probe::checkOkInside(const QPoint& ok, Window preferences) {
    const QRect button = okButton.place.translated(ok - okButton.place.center());
    const Rect client = m_windows.rect(preferences);
    const Rect okRect{button.x(), button.y(), button.width(), button.height()};
    std::printf("OK button: %s, in the preferences window's %s\n", okRect.text().c_str(),
                client.text().c_str());
    check(client.toQRect().contains(button) && m_windows.screenRect().toQRect().contains(button),
          "the whole OK button (" + okRect.text() + ") lies inside the preferences window (" +
              client.text() + ") and on the screen");
}

void Probe::keepButtonPictures(const QImage& screen, Window preferences) {
    const Rect client = m_windows.rect(preferences);
    // The menu bar stands above the content.
    const QPoint content(client.x, client.y + client.height - contentHeight);
    for (const Button& button : {okButton, wipeButton}) {
        const QImage picture = screen.copy(insideFrame(button.place).translated(content));
        check(picture.save(QString::fromStdString(m_buttonsFolder + "/" + button.pictureFile)),
              std::string("the picture of the ") + button.name + " button is kept");
    }
}

std::optional<QPoint> Probe::find(const QImage& screen, const Button& button, Window preferences) {
    const QImage picture(QString::fromStdString(m_buttonsFolder + "/" + button.pictureFile));
    if (picture.isNull())
        XSession::fail("no pictures of the buttons: run the probe on a large screen first");
    const QRect inside = insideFrame(button.place);
    const auto found = xprobe::findPicture(screen, picture, m_windows.rect(preferences).toQRect());
    if (!found)
        return std::nullopt;
    return *found - inside.topLeft() + button.place.center();
}

void Probe::clickOk(const std::optional<QPoint>& ok) {
    if (!ok) {
        check(false, "a click on OK closes the preferences window (OK is not on screen; Return "
                     "closes it instead)");
        tap(XK_Return);
        m_windows.waitForNone("Preferences", Clock::now() + windowTimeout);
        return;
    }
    m_x.click(ok->x(), ok->y());
    check(m_windows.waitForNone("Preferences", Clock::now() + windowTimeout),
          "a click on OK closes the preferences window");
    check(xprobe::waitUntil(Clock::now() + windowTimeout,
                            [this] { return m_windows.hasKeyboard(m_play); }),
          "the play window has the keyboard back");
    check(m_windows.isFullScreen(m_play), "the play window fills the screen");
    m_x.movePointer(0, 0);
    settle();
    m_x.saveScreenshot(m_folder + "/preferences-closed.png");
}

void Probe::checkAbout() {
    chord(XK_a);
    const Window about = m_windows.waitForOne("About Bopplet", Clock::now() + windowTimeout);
    check(about != 0, "Ctrl+A shows the about window");
    if (!about)
        return;
    std::this_thread::sleep_for(placingTime);
    const Rect screen = m_windows.screenRect();
    const Rect frame = m_windows.frameRect(about);
    std::printf("about window: %s, with its frame %s, its middle at %s\n",
                m_windows.rect(about).text().c_str(), frame.text().c_str(),
                xprobe::pointText(frame.middle()).c_str());
    check(screen.contains(frame), "the whole about window lies on the " + screenName() +
                                      " screen (with its frame: " + frame.text() + ")");
    // Lower than the screen, it has room to stand in the middle of its height too.
    checkCentred("it", frame, frame.height < screen.height);
    m_x.saveScreenshot(m_folder + "/about-open.png");
    tap(XK_x);
    check(m_windows.waitForNone("About Bopplet", Clock::now() + windowTimeout),
          "a key closes the about window");
    settle();
}

int Probe::run() {
    m_manager = m_windows.windowManager();
    std::printf("screen %s, window manager: %s\n", screenName().c_str(),
                m_manager.empty() ? "none" : m_manager.c_str());
    const xprobe::Program started = xprobe::launchToPlayWindow(m_x, m_windows, m_program, m_play);
    settle();
    // Away from the buttons, which a pointer above them would shade.
    m_x.movePointer(0, 0);
    chord(XK_comma);
    const Window preferences = m_windows.waitForOne("Preferences", Clock::now() + windowTimeout);
    check(preferences != 0, "Ctrl+, shows the preferences window");
    if (preferences) {
        std::this_thread::sleep_for(placingTime);
        checkPlace(preferences);
        const QImage screen = m_x.screenshot();
        screen.save(QString::fromStdString(m_folder + "/preferences-open.png"));
        const Rect client = m_windows.rect(preferences);
        const bool whole = m_windows.screenRect().contains(client) &&
                           client.width == contentWidth && client.height >= contentHeight;
        if (isRoomy() && whole)
            keepButtonPictures(screen, preferences);
        const std::optional<QPoint> ok = find(screen, okButton, preferences);
        const std::optional<QPoint> wipe = find(screen, wipeButton, preferences);
        check(ok && wipe, "OK and Wipe show on screen as it opens (OK " + where(ok) + ", Wipe " +
                              where(wipe) + ")");
        if (ok)
            checkOkInside(*ok, preferences);
        clickOk(ok);
    }
    checkAbout();
    checkQuits(started);
    return verdict("the preferences window fit and closed, and the about window stood centred");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PROGRAM OUTDIR BUTTONS_DIR\n", argv[0]);
        return EXIT_FAILURE;
    }
    Probe probe(argv[1], argv[2], argv[3]);
    return probe.run();
}
