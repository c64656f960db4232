// Drives the real program in an X server without a window manager and checks that the menu
// shortcuts act, and draw nothing, when they reach the play window while the keyboard still
// follows the pointer, as it does before the program asks for the keyboard:
//   settled: once the program has settled, the keyboard is let follow the pointer again before
//       each shortcut: Ctrl+R turns rotation on (the settings file says so) and Ctrl+A shows the
//       about window, and neither draws an object; a key closes the about window, and Ctrl+Q
//       ends the program with exit code 0.
//   race STARTS: STARTS starts, each with the keyboard following the pointer and Ctrl+R at a
//       random moment from 0 to 0.3 s after the play window is mapped, most of them within its
//       first milliseconds, before the program takes the keyboard; every time rotation must
//       be on, nothing drawn, and Ctrl+Q must end the program with exit code 0. The probe says
//       how often Ctrl+R came before the program had taken the keyboard. The caller keeps the
//       processor busy meanwhile.
// The program writes a line for every object it draws (see xprobe::launch), which the probe
// counts. tools/check_small_screens_and_focus.sh runs it.
//
// Usage: bopplet_early_shortcuts_probe PROGRAM SETTINGS_FILE OUTDIR settled|race STARTS

// Qt before Xlib, whose macros (Bool, ...) break Qt's headers.
#include "SavedSettings.h"

#include <QFile>
#include <QString>

#include "XWindows.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <utility>

namespace {

using xprobe::Clock;
using xprobe::XSession;

constexpr auto windowTimeout = std::chrono::seconds(5);
constexpr auto saveTimeout = std::chrono::seconds(3);
// Long enough for the program to ask for the keyboard and for its first checks that its windows
// are on screen.
constexpr auto settlingTime = std::chrono::milliseconds(1500);
constexpr int latestKeyMs = 300;
// The program takes the keyboard within a few milliseconds of the map, so the moments are drawn
// as the cube of a uniform share of latestKeyMs: about a quarter of them fall in the first 6 ms.
constexpr double earlyMomentsPower = 3;

class Probe : xprobe::Script {
public:
    Probe(const char* program, const char* settingsFile, std::string folder)
        : m_program(program), m_settingsFile(QString::fromLocal8Bit(settingsFile)),
          m_folder(std::move(folder)), m_objectLog(m_folder + "/objects.log") {}

    int settled();
    int race(int starts);

private:
    int drawn() { return xprobe::objectsDrawn(m_objectLog); }
    // Waits for the settings file to say that rotation is on.
    bool rotationSaved() {
        return xprobe::waitUntil(Clock::now() + saveTimeout, [this] {
            return xprobe::savedSetting(m_settingsFile, "RotateLetters") == "True";
        });
    }
    xprobe::Program start();
    void followPointer(const char* before);
    void rotate();
    void about();

    xprobe::Windows m_windows;
    const char* m_program;
    QString m_settingsFile;
    std::string m_folder;
    std::string m_objectLog;
};

// A new start with no settings saved, the keyboard following the pointer.
xprobe::Program Probe::start() {
    QFile::remove(m_settingsFile);
    m_x.letKeyboardFollowPointer();
    m_x.drain();
    return xprobe::launch(m_program, m_objectLog.c_str());
}

// Lets the keyboard follow the pointer and gives the program the time to learn that its window
// has lost the keyboard. A program that takes the keyboard back meanwhile is free to.
void Probe::followPointer(const char* before) {
    m_x.letKeyboardFollowPointer();
    settle();
    std::printf("before %s the keyboard %s\n", before,
                m_x.keyboardFollowsPointer() ? "follows the pointer"
                                             : "is back with the program's window");
}

void Probe::rotate() {
    followPointer("Ctrl+R");
    chord(XK_r);
    check(rotationSaved(), "Ctrl+R turns rotation on (the settings file says RotateLetters=" +
                               xprobe::savedSetting(m_settingsFile, "RotateLetters") + ")");
    check(drawn() == 0, "Ctrl+R draws nothing (" + std::to_string(drawn()) + " drawn)");
}

void Probe::about() {
    followPointer("Ctrl+A");
    const int before = drawn();
    chord(XK_a);
    const Window about = m_windows.waitForOne("About Bopplet", Clock::now() + windowTimeout);
    check(about != 0, "Ctrl+A shows the about window");
    settle();
    m_x.saveScreenshot(m_folder + "/early-shortcuts-about.png");
    check(drawn() == before,
          "Ctrl+A draws nothing (" + std::to_string(drawn() - before) + " drawn)");
    if (!about)
        return;
    tap(XK_x);
    check(m_windows.waitForNone("About Bopplet", Clock::now() + windowTimeout),
          "a key closes the about window");
}

int Probe::settled() {
    const xprobe::Program started = start();
    if (!m_windows.waitForOne("Bopplet", Clock::now() + std::chrono::seconds(20)))
        XSession::fail("the play window did not come up");
    std::this_thread::sleep_for(settlingTime);
    m_x.drain();
    rotate();
    about();
    followPointer("Ctrl+Q");
    checkQuits(started);
    return verdict("the shortcuts acted before the program took the keyboard");
}

int Probe::race(int starts) {
    const unsigned seed = std::random_device()();
    std::printf("%d starts, Ctrl+R from 0 to %d ms after the play window is mapped (seed %u)\n",
                starts, latestKeyMs, seed);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> share(0, 1);
    int rotated = 0;
    int clean = 0;
    int ended = 0;
    int beforeTheProgram = 0;
    for (int run = 1; run <= starts; ++run) {
        const xprobe::Program started = start();
        if (!m_x.waitForMapped("Bopplet", Clock::now() + std::chrono::seconds(20)))
            XSession::fail("the play window did not come up");
        const int delay =
            static_cast<int>(std::lround(latestKeyMs * std::pow(share(random), earlyMomentsPower)));
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        const bool early = m_x.keyboardFollowsPointer();
        m_x.chord(XK_Control_L, XK_r);
        beforeTheProgram += early ? 1 : 0;
        const bool saved = rotationSaved();
        settle();
        const int objects = drawn();
        rotated += saved ? 1 : 0;
        clean += objects == 0 ? 1 : 0;
        const int exitCode = xprobe::quit(m_x, started);
        ended += exitCode == 0 ? 1 : 0;
        if (!saved || objects != 0 || exitCode != 0)
            std::printf("start %d, Ctrl+R after %d ms%s: rotation %s, %d drawn, exit code %d\n",
                        run, delay, early ? ", before the program took the keyboard" : "",
                        saved ? "on" : "off", objects, exitCode);
    }
    std::printf("Ctrl+R came before the program took the keyboard in %d of %d starts\n",
                beforeTheProgram, starts);
    const std::string of = " of " + std::to_string(starts) + " starts";
    check(rotated == starts, "Ctrl+R turned rotation on in " + std::to_string(rotated) + of);
    check(clean == starts, "Ctrl+R drew nothing in " + std::to_string(clean) + of);
    check(ended == starts,
          "Ctrl+Q ended the program with exit code 0 in " + std::to_string(ended) + of);
    return verdict("Ctrl+R acted at every start");
}

} // namespace

int main(int argc, char** argv) {
    const bool settled = argc == 5 && std::strcmp(argv[4], "settled") == 0;
    const int starts = argc == 6 && std::strcmp(argv[4], "race") == 0 ? std::atoi(argv[5]) : 0;
    if (!settled && starts <= 0) {
        std::fprintf(stderr, "usage: %s PROGRAM SETTINGS_FILE OUTDIR settled|race STARTS\n",
                     argv[0]);
        return EXIT_FAILURE;
    }
    Probe probe(argv[1], argv[2], argv[3]);
    return settled ? probe.settled() : probe.race(starts);
}
