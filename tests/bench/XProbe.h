#pragma once

// What the probes that drive the real program in an X server share: a connection that types and
// clicks through the XTest extension and watches the screen through the Damage extension, the
// search of a screenshot for a picture, and the program's start and its end by Ctrl+Q.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include "support/XLookups.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace xprobe {

using Clock = std::chrono::steady_clock;

// How far below a window collectViewable looks.
enum class Depth { Children, WholeTree };

// Adds to found the viewable windows below parent that bear title.
inline void collectViewable(Display* display, Window parent, const char* title, Depth depth,
                            std::vector<Window>& found) {
    for (const Window child : xlookups::childrenOf(display, parent)) {
        if (!xlookups::isViewable(display, child))
            continue;
        if (xlookups::windowName(display, child) == title)
            found.push_back(child);
        if (depth == Depth::WholeTree)
            collectViewable(display, child, title, depth, found);
    }
}

class XSession {
public:
    XSession() : m_display(XOpenDisplay(nullptr)) {
        if (!m_display)
            fail("cannot open the X display (is DISPLAY set?)");
        int majorVersion = 0;
        int minorVersion = 0;
        int eventBase = 0;
        int errorBase = 0;
        if (!XTestQueryExtension(m_display, &eventBase, &errorBase, &majorVersion, &minorVersion))
            fail("the X server has no XTest extension");
        if (!XDamageQueryExtension(m_display, &m_damageEvent, &errorBase))
            fail("the X server has no Damage extension");
        m_root = DefaultRootWindow(m_display);
        m_width = DisplayWidth(m_display, DefaultScreen(m_display));
        m_height = DisplayHeight(m_display, DefaultScreen(m_display));
        XSelectInput(m_display, m_root, SubstructureNotifyMask);
        // Damage to the root window includes what its children draw.
        m_damage = XDamageCreate(m_display, m_root, XDamageReportRawRectangles);
        XSync(m_display, False);
    }
    ~XSession() {
        XDamageDestroy(m_display, m_damage);
        XCloseDisplay(m_display);
    }

    [[noreturn]] static void fail(const char* why) {
        std::fprintf(stderr, "bopplet_play_probe: %s\n", why);
        std::exit(EXIT_FAILURE);
    }

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Drops every event that has arrived; answers how many were damage, and keeps the damaged
    // areas in areas when it is given.
    int drain(std::vector<XRectangle>* areas = nullptr) {
        int damage = 0;
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            note(event);
            if (!isDamage(event))
                continue;
            ++damage;
            if (areas)
                areas->push_back(reinterpret_cast<const XDamageNotifyEvent*>(&event)->area);
        }
        return damage;
    }

    // Waits until no damage has come for quietPeriod.
    void settle() {
        constexpr auto quietPeriod = std::chrono::milliseconds(2);
        while (waitForDamage(Clock::now() + quietPeriod)) {
        }
    }

    // Waits for the first damage; the time it arrived, or nothing at the deadline.
    std::optional<Clock::time_point> waitForDamage(Clock::time_point deadline) {
        return waitFor(deadline, [this](const XEvent& event) { return isDamage(event); });
    }

    // Waits for a top-level window that bears title to be mapped; the time it was, or nothing at
    // the deadline.
    std::optional<Clock::time_point> waitForMapped(const std::string& title,
                                                   Clock::time_point deadline) {
        return waitFor(deadline, [this, &title](const XEvent& event) {
            return event.type == MapNotify && nameOf(event.xmap.window) == title;
        });
    }

    // Waits for a window of the screen's size to be mapped, then for the first damage after it.
    std::optional<Clock::time_point> waitForFullScreenPainted(Clock::time_point deadline) {
        const auto mapped = waitFor(deadline, [this](const XEvent& event) {
            if (event.type != MapNotify)
                return false;
            XWindowAttributes attributes;
            return XGetWindowAttributes(m_display, event.xmap.window, &attributes) &&
                   attributes.width == m_width && attributes.height == m_height;
        });
        if (!mapped)
            return std::nullopt;
        return waitForDamage(deadline);
    }

    void key(KeySym symbol, bool press) {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, symbol), press ? True : False,
                          CurrentTime);
        XFlush(m_display);
    }
    void movePointer(int x, int y) {
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XFlush(m_display);
    }
    void click(int x, int y) {
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XFlush(m_display);
    }
    void chord(KeySym modifier, KeySym symbol) {
        key(modifier, true);
        key(symbol, true);
        key(symbol, false);
        key(modifier, false);
    }

    // The mapped top-level windows that bear title; the program's windows have no frame around
    // them without a window manager, so they are the root window's children.
    std::vector<Window> viewableWindows(const char* title) {
        std::vector<Window> found;
        collectViewable(m_display, m_root, title, Depth::Children, found);
        return found;
    }

    bool coversTheScreen(Window window) {
        XWindowAttributes attributes;
        return XGetWindowAttributes(m_display, window, &attributes) && attributes.x == 0 &&
               attributes.y == 0 && attributes.width == m_width && attributes.height == m_height;
    }

    // The top-level window that has the keyboard, or 0.
    Window keyboardWindow() {
        const Window focus = xlookups::inputFocus(m_display);
        // The focus may rest on a window inside a top-level one.
        if (focus <= PointerRoot || focus == m_root)
            return 0;
        return xlookups::topLevelOf(m_display, focus);
    }

    // Lets the keyboard go to whichever window the pointer is in, as an X server without a window
    // manager does until a program asks for the keyboard.
    void letKeyboardFollowPointer() {
        XSetInputFocus(m_display, PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(m_display, False);
    }

    // Whether the keyboard follows the pointer (see letKeyboardFollowPointer).
    bool keyboardFollowsPointer() { return xlookups::inputFocus(m_display) == PointerRoot; }

    QImage screenshot() {
        XImage* image = XGetImage(m_display, m_root, 0, 0, static_cast<unsigned>(m_width),
                                  static_cast<unsigned>(m_height), AllPlanes, ZPixmap);
        if (!image)
            return {};
        QImage picture(m_width, m_height, QImage::Format_RGB32);
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x)
                picture.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xff000000u);
        }
        XDestroyImage(image);
        return picture;
    }

    bool saveScreenshot(const std::string& path) {
        const QImage picture = screenshot();
        return !picture.isNull() && picture.save(QString::fromStdString(path), "PNG");
    }

    // The top-level windows mapped since the last forget, by name.
    const std::vector<std::string>& mappedWindows() const { return m_mapped; }
    void forgetMappedWindows() { m_mapped.clear(); }

private:
    std::string nameOf(Window window) { return xlookups::windowName(m_display, window); }

    void note(const XEvent& event) {
        if (event.type != MapNotify)
            return;
        const std::string name = nameOf(event.xmap.window);
        m_mapped.push_back(name.empty() ? "(no name)" : name);
    }

    bool isDamage(const XEvent& event) const { return event.type == m_damageEvent + XDamageNotify; }

    template <class Wanted>
    std::optional<Clock::time_point> waitFor(Clock::time_point deadline, Wanted wanted) {
        for (;;) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                note(event);
                if (wanted(event))
                    return Clock::now();
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            pollfd descriptor{ConnectionNumber(m_display), POLLIN, 0};
            poll(&descriptor, 1, static_cast<int>(left.count()));
        }
    }

    Display* m_display;
    Window m_root = 0;
    Damage m_damage = 0;
    int m_damageEvent = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<std::string> m_mapped;
};

// Asks condition every pollTime until it holds or the deadline passes; answers whether it held.
template <class Condition> bool waitUntil(Clock::time_point deadline, Condition condition) {
    constexpr auto pollTime = std::chrono::milliseconds(50);
    for (;;) {
        if (condition())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pollTime);
    }
}

// Where picture shows inside area of screen: the top-left corner of its closest match, when no
// more than a small share of its pixels differ there by more than a shade (a hover's or an
// anti-aliasing's); nothing when it does not show.
inline std::optional<QPoint> findPicture(const QImage& screen, const QImage& picture,
                                         const QRect& area) {
    constexpr int shadeTolerance = 32;
    constexpr int mismatchPercent = 3;
    const QImage seen = screen.convertToFormat(QImage::Format_RGB32);
    const QImage wanted = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area & seen.rect();
    const auto differs = [](QRgb one, QRgb other) {
        return std::abs(qRed(one) - qRed(other)) > shadeTolerance ||
               std::abs(qGreen(one) - qGreen(other)) > shadeTolerance ||
               std::abs(qBlue(one) - qBlue(other)) > shadeTolerance;
    };
    std::optional<QPoint> best;
    int fewest = wanted.width() * wanted.height() * mismatchPercent / 100 + 1;
    for (int top = inside.top(); top + wanted.height() <= inside.bottom() + 1; ++top) {
        for (int left = inside.left(); left + wanted.width() <= inside.right() + 1; ++left) {
            int mismatches = 0;
            for (int y = 0; y < wanted.height() && mismatches < fewest; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(seen.constScanLine(top + y));
                const auto* wantedRow = reinterpret_cast<const QRgb*>(wanted.constScanLine(y));
                for (int x = 0; x < wanted.width() && mismatches < fewest; ++x)
                    mismatches += differs(row[left + x], wantedRow[x]) ? 1 : 0;
            }
            if (mismatches < fewest) {
                fewest = mismatches;
                best = QPoint(left, top);
            }
        }
    }
    return best;
}

// The base of a probe that types its script and checks what the program did: each check is
// printed as it is made, and every key gets the time the program needs to act on it (a repaint,
// a window's map, a settings file's write, a window manager's answer).
struct Program {
    pid_t pid = -1;
    Clock::time_point started;
};

// With objectLog, the program writes a line for every object it draws into that file.
inline Program launch(const char* path, const char* objectLog = nullptr) {
    Program program;
    program.started = Clock::now();
    program.pid = fork();
    if (program.pid == 0) {
        if (objectLog) {
            const int log = open(objectLog, O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (log < 0 || dup2(log, STDERR_FILENO) < 0)
                std::_Exit(126);
            setenv("QT_LOGGING_RULES", "play.objects.debug=true", 1);
        }
        execl(path, path, static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    if (program.pid < 0)
        XSession::fail("cannot start the program");
    return program;
}

// How many objects the program has said so far that it drew into objectLog (see launch).
inline int objectsDrawn(const std::string& objectLog) {
    std::ifstream log(objectLog);
    std::string line;
    int drawn = 0;
    while (std::getline(log, line))
        drawn += line.rfind("play.objects: drew", 0) == 0 ? 1 : 0;
    return drawn;
}

// Ctrl+Q, then the exit code; -1 when the program did not end within five seconds.
inline int quit(XSession& x, const Program& program) {
    x.chord(XK_Control_L, XK_q);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        int status = 0;
        if (waitpid(program.pid, &status, WNOHANG) == program.pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(program.pid, SIGKILL);
    waitpid(program.pid, nullptr, 0);
    return -1;
}

class Script {
protected:
    static constexpr auto settleTime = std::chrono::milliseconds(500);

    void check(bool passed, const std::string& what) {
        std::printf("%s %s\n", passed ? "ok    " : "FAILED", what.c_str());
        std::fflush(stdout);
        m_failures += passed ? 0 : 1;
    }
    void settle() {
        std::this_thread::sleep_for(settleTime);
        m_x.drain();
    }
    void chord(KeySym symbol) {
        m_x.chord(XK_Control_L, symbol);
        settle();
    }
    void tap(KeySym symbol) {
        m_x.key(symbol, true);
        m_x.key(symbol, false);
        settle();
    }

    // Prints success when every check passed, else failure, and answers the exit code to match.
    int verdict(const char* success, const char* failure = "some checks failed") const {
        std::printf("%s\n", m_failures == 0 ? success : failure);
        return m_failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    }

    // Ctrl+Q (in whichever window has the keyboard, which how names), checked to end the program
    // with exit code 0.
    void checkQuits(const Program& program, const std::string& how = "Ctrl+Q") {
        const int exitCode = quit(m_x, program);
        check(exitCode == 0,
              how + " ends the program with exit code 0 (got " + std::to_string(exitCode) + ")");
    }

    XSession m_x;
    int m_failures = 0;
};

// The main of a probe that runs as PROBE PROGRAM OUTDIR: Probe(program, outdir).run(), or the
// usage and a failure for other arguments.
template <class Probe> int runOnProgram(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM OUTDIR\n", argv[0]);
        return EXIT_FAILURE;
    }
    Probe probe(argv[1], argv[2]);
    return probe.run();
}

} // namespace xprobe
