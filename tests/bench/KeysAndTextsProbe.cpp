// Drives the real program in an X server, with or without a window manager, as a child types on
// it, and checks what the typing leaves on the play window.
//   keys: every key pressed and let go draws exactly one object, in whichever order Shift goes
//         up, also as `xdotool key shift+1` types it, and two keys held together draw two;
//   frame: texts stay whole on the screen; after RELEASES key releases, the screen's outermost
//          three pixels outside the legend are still the white background, and the probe
//          says how many are not.
// The program says in a log which objects it drew; each run ends it with Ctrl+Q and checks that
// it exits with code 0. tools/check_keys_and_texts.sh runs it under Xvfb.
//
// Usage:
//   bopplet_keys_texts_probe keys PROGRAM OUTDIR
//   bopplet_keys_texts_probe frame PROGRAM RELEASES OUTDIR

#include <QImage>
#include <QRect>
#include <QSize>

#include "XProbe.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using xprobe::Clock;
using xprobe::XSession;

constexpr auto startTimeout = std::chrono::seconds(20);
constexpr auto drawTimeout = std::chrono::seconds(2);
// Long enough for an object too many to show up in the log.
constexpr auto afterDrawing = std::chrono::milliseconds(250);
constexpr auto betweenKeys = std::chrono::milliseconds(15);
constexpr int repetitions = 10;
constexpr int frameWidth = 3;
constexpr QRgb white = 0xffffffff;
// The play window's legend of the command keys: its size, and how far it stands from the right
// and bottom edges of the screen.
constexpr QSize legendSize(84, 110);
constexpr int legendFromRight = 5;
constexpr int legendFromBottom = 4;

const KeySym typedKeys[] = {XK_a, XK_s, XK_d, XK_f, XK_g, XK_h, XK_j, XK_k, XK_l, XK_q, XK_w, XK_e,
                            XK_r, XK_t, XK_y, XK_u, XK_i, XK_o, XK_p, XK_z, XK_x, XK_c, XK_v, XK_b,
                            XK_n, XK_m, XK_0, XK_1, XK_2, XK_3, XK_4, XK_5, XK_6, XK_7, XK_8, XK_9};

class Probe : xprobe::Script {
public:
    Probe(const char* program, std::string folder)
        : m_program(program), m_folder(std::move(folder)) {
        // A window may go between two questions about it (a window manager makes and drops
        // windows of its own); the answer is then simply empty.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }

    int keys();
    int frame(int releases);

private:
    void start(const char* mode);
    int finish();
    // Sends keys one after another, each as XTest sends a key: down or up.
    void send(const std::vector<std::pair<KeySym, bool>>& keys) {
        for (const auto& [symbol, press] : keys) {
            m_x.key(symbol, press);
            std::this_thread::sleep_for(betweenKeys);
        }
    }
    // Waits until the log shows expected objects more than before, or until the deadline, and
    // then a moment longer; answers how many more it shows.
    int drawnSince(int before, int expected) {
        const auto deadline = Clock::now() + drawTimeout;
        while (xprobe::objectsDrawn(m_log) < before + expected && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(afterDrawing);
        return xprobe::objectsDrawn(m_log) - before;
    }

    const char* m_program;
    std::string m_folder;
    std::string m_log;
    xprobe::Program m_started;
};

void Probe::start(const char* mode) {
    m_log = m_folder + "/objects-" + mode + ".log";
    m_x.drain();
    m_started = xprobe::launch(m_program, m_log.c_str());
    // The play window has come up when the window that has the keyboard (a window manager's
    // frame around it, when one runs) fills the screen.
    const auto deadline = Clock::now() + startTimeout;
    Window focused = 0;
    for (;;) {
        focused = m_x.keyboardWindow();
        if (focused != 0 && m_x.coversTheScreen(focused))
            break;
        if (Clock::now() >= deadline) {
            std::fprintf(stderr,
                         "the keyboard is on window 0x%lx, which does not fill the screen\n",
                         focused);
            kill(m_started.pid, SIGKILL);
            XSession::fail("the play window did not come up with the keyboard");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    settle();
}

int Probe::finish() {
    checkQuits(m_started);
    return m_failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

int Probe::keys() {
    start("keys");
    const struct {
        const char* what;
        std::function<void()> type;
        int objects;
    } cases[] = {
        {"xdotool key shift+1",
         [] {
             if (std::system("xdotool key shift+1") != 0)
                 XSession::fail("xdotool failed");
         },
         1},
        {"Shift down, 1 down, Shift up, 1 up",
         [this] {
             send({{XK_Shift_L, true}, {XK_1, true}, {XK_Shift_L, false}, {XK_1, false}});
         },
         1},
        {"1 down, Shift down, 1 up, Shift up",
         [this] {
             send({{XK_1, true}, {XK_Shift_L, true}, {XK_1, false}, {XK_Shift_L, false}});
         },
         1},
        {"Shift down, a down, Shift up, a up",
         [this] {
             send({{XK_Shift_L, true}, {XK_a, true}, {XK_Shift_L, false}, {XK_a, false}});
         },
         1},
        {"a down, s down, a up, s up",
         [this] {
             send({{XK_a, true}, {XK_s, true}, {XK_a, false}, {XK_s, false}});
         },
         2},
    };
    for (const auto& [what, type, objects] : cases) {
        std::vector<int> counts;
        for (int repetition = 0; repetition < repetitions; ++repetition) {
            const int before = xprobe::objectsDrawn(m_log);
            type();
            counts.push_back(drawnSince(before, objects));
        }
        int right = 0;
        std::string drawn;
        for (const int count : counts) {
            right += count == objects ? 1 : 0;
            drawn += (drawn.empty() ? "" : " ") + std::to_string(count);
        }
        check(right == repetitions, std::string(what) + ": " + std::to_string(right) + " of " +
                                        std::to_string(repetitions) + " drew " +
                                        std::to_string(objects) + " (drawn: " + drawn + ")");
    }
    m_x.saveScreenshot(m_folder + "/keys.png");
    return finish();
}

int Probe::frame(int releases) {
    start("frame");
    int shown = 0;
    for (int release = 0; release < releases; ++release) {
        const KeySym symbol = typedKeys[release % std::size(typedKeys)];
        m_x.key(symbol, true);
        std::this_thread::sleep_for(betweenKeys);
        m_x.drain();
        m_x.key(symbol, false);
        shown += m_x.waitForDamage(Clock::now() + drawTimeout) ? 1 : 0;
        m_x.settle();
    }
    const int drawn = drawnSince(0, releases);
    const QImage screen = m_x.screenshot();
    const std::string screenshot = m_folder + "/texts.png";
    screen.save(QString::fromStdString(screenshot), "PNG");
    const QRect legend(QPoint(screen.width() - legendFromRight - legendSize.width(),
                              screen.height() - legendFromBottom - legendSize.height()),
                       legendSize);
    int coloured = 0;
    std::string where;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const bool inFrame = x < frameWidth || y < frameWidth ||
                                 x >= screen.width() - frameWidth ||
                                 y >= screen.height() - frameWidth;
            if (!inFrame || legend.contains(x, y) || screen.pixel(x, y) == white)
                continue;
            if (++coloured <= 5)
                where += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    check(drawn == releases, std::to_string(releases) + " key releases drew " +
                                 std::to_string(drawn) + " objects; " + std::to_string(shown) +
                                 " changed the screen");
    check(coloured == 0,
          "the outermost " + std::to_string(frameWidth) +
              " pixels of the screen outside the legend are white: " + std::to_string(coloured) +
              " are not" + (where.empty() ? "" : ", among them" + where) +
              " (screenshot: " + screenshot + ")");
    return finish();
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "keys" && argc == 4)
        return Probe(argv[2], argv[3]).keys();
    if (mode == "frame" && argc == 5)
        return Probe(argv[2], argv[4]).frame(std::max(1, std::atoi(argv[3])));
    std::fprintf(stderr, "usage: %s keys PROGRAM OUTDIR | frame PROGRAM RELEASES OUTDIR\n",
                 argv[0]);
    return EXIT_FAILURE;
}
