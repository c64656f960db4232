// Drives the real program in an X server as a user would: starts it, types and clicks through
// the XTest extension and times how long the screen takes to change, as the Damage extension
// reports it. tools/bench_play_window.sh runs it under Xvfb.
//
// Usage:
//   bopplet_play_probe start PROGRAM RUNS
//       starts the program RUNS times and times start → full-screen play window painted
//   bopplet_play_probe draw PROGRAM SAMPLES OBJECTS
//       times key release → object on screen with 10 objects drawn, draws on to OBJECTS and
//       times again; reports the resident memory at 1,000 and at OBJECTS objects
//   bopplet_play_probe time PROGRAM SAMPLES
//       times key release → object on screen with 10 objects drawn
//   bopplet_play_probe newuser PROGRAM OUTDIR
//       types, holds a key, clicks, wipes and quits, saving screenshots into OUTDIR
//   bopplet_play_probe everykind PROGRAM OBJECTS OUTDIR
//       alternates key releases and clicks until OBJECTS were sent, counts the objects that the
//       program says it drew and the windows that opened (the messages window would be one),
//       and saves a screenshot into OUTDIR
// Each run ends the program with Ctrl+Q and checks that it exits with code 0.

#include "XProbe.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using xprobe::Clock;
using xprobe::launch;
using xprobe::Program;
using xprobe::quit;
using xprobe::XSession;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int warmUpObjects = 10;
constexpr int memoryCheckObjects = 1000;
constexpr auto drawTimeout = std::chrono::milliseconds(1000);
constexpr auto startTimeout = std::chrono::seconds(20);
constexpr auto quietAfterPress = std::chrono::milliseconds(3);

struct Figures {
    double median = 0;
    double p99 = 0;
    double slowest = 0;
};

Figures figuresOf(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const auto at = [&](double share) {
        const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
        return values[index];
    };
    return {at(0.5), at(0.99), values.back()};
}

long residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// With BOPPLET_PROBE_MEMORY_MAPS set to a folder, keeps the program's memory map with the
// resident size of every mapping there as NAME.smaps: where the memory goes.
void keepMemoryMap(pid_t pid, const char* name) {
    const char* folder = std::getenv("BOPPLET_PROBE_MEMORY_MAPS");
    if (!folder)
        return;
    std::ifstream from("/proc/" + std::to_string(pid) + "/smaps");
    std::ofstream to(std::string(folder) + "/" + name + ".smaps");
    to << from.rdbuf();
}

Program startAndWait(XSession& x, const char* path, const char* objectLog = nullptr) {
    x.drain();
    const Program program = launch(path, objectLog);
    if (!x.waitForFullScreenPainted(Clock::now() + startTimeout))
        XSession::fail("no full-screen window was painted");
    // Let the first paints settle before anything is timed.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    x.drain();
    x.forgetMappedWindows();
    return program;
}

// One key release timed until the screen changes. The press comes first and must change
// nothing; unexpectedPress counts the presses that did.
std::optional<double> timedKey(XSession& x, KeySym symbol, int& unexpectedPress) {
    x.key(symbol, true);
    std::this_thread::sleep_for(quietAfterPress);
    unexpectedPress += x.drain() > 0 ? 1 : 0;
    const auto released = Clock::now();
    x.key(symbol, false);
    const auto shown = x.waitForDamage(Clock::now() + drawTimeout);
    if (!shown)
        return std::nullopt;
    // The rest of the object's damage arrives before the next key, or it would count against it.
    x.settle();
    return Milliseconds(*shown - released).count();
}

const KeySym typedKeys[] = {XK_a, XK_s, XK_d, XK_f, XK_j, XK_k, XK_l, XK_1, XK_2, XK_3};

// Types keys until count objects are drawn; answers the times of those it measured.
std::vector<double> typeObjects(XSession& x, int count, int& missed, int& unexpectedPress) {
    std::vector<double> times;
    for (int object = 0; object < count; ++object) {
        const KeySym symbol = typedKeys[object % std::size(typedKeys)];
        if (const auto time = timedKey(x, symbol, unexpectedPress))
            times.push_back(*time);
        else
            ++missed;
    }
    return times;
}

void printFigures(const char* what, const std::vector<double>& times) {
    const Figures figures = figuresOf(times);
    std::printf("%-34s median %6.2f ms  p99 %6.2f ms  slowest %6.2f ms  (%zu samples)\n", what,
                figures.median, figures.p99, figures.slowest, times.size());
}

int runStart(const char* path, int runs) {
    XSession x;
    std::vector<double> laterStarts;
    int failures = 0;
    for (int run = 0; run < runs; ++run) {
        x.drain();
        const Program program = launch(path);
        const auto painted = x.waitForFullScreenPainted(Clock::now() + startTimeout);
        if (!painted)
            XSession::fail("no full-screen window was painted");
        const double time = Milliseconds(*painted - program.started).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const int exitCode = quit(x, program);
        failures += exitCode == 0 ? 0 : 1;
        if (run == 0)
            std::printf("start → full-screen window painted, first start: %.1f ms (exit %d)\n",
                        time, exitCode);
        else
            laterStarts.push_back(time);
    }
    printFigures("start → painted, later starts", laterStarts);
    return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

int runDraw(const char* path, int samples, int objects) {
    XSession x;
    const Program program = startAndWait(x, path);
    const long atStart = residentKilobytes(program.pid);
    keepMemoryMap(program.pid, "start");
    int missed = 0;
    int unexpectedPress = 0;
    typeObjects(x, warmUpObjects, missed, unexpectedPress);
    printFigures("key release → on screen, 10 drawn",
                 typeObjects(x, samples, missed, unexpectedPress));
    int drawn = warmUpObjects + samples;
    if (drawn < memoryCheckObjects) {
        typeObjects(x, memoryCheckObjects - drawn, missed, unexpectedPress);
        drawn = memoryCheckObjects;
    }
    const long atThousand = residentKilobytes(program.pid);
    if (drawn < objects)
        typeObjects(x, objects - drawn, missed, unexpectedPress);
    const long atAll = residentKilobytes(program.pid);
    keepMemoryMap(program.pid, "drawn");
    char label[64];
    std::snprintf(label, sizeof label, "key release → on screen, %d drawn", objects);
    printFigures(label, typeObjects(x, samples, missed, unexpectedPress));
    std::printf("resident memory: %.1f MB at start, %.1f MB at %d objects, %.1f MB at %d objects\n",
                static_cast<double>(atStart) / 1024, static_cast<double>(atThousand) / 1024,
                memoryCheckObjects, static_cast<double>(atAll) / 1024, objects);
    std::printf("key releases that changed nothing: %d; key presses that changed the screen: %d\n",
                missed, unexpectedPress);
    const int exitCode = quit(x, program);
    std::printf("Ctrl+Q: exit code %d\n", exitCode);
    return exitCode == 0 && missed == 0 && unexpectedPress == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

int runNewUser(const char* path, const std::string& folder) {
    XSession x;
    const Program program = startAndWait(x, path);
    int missed = 0;
    int unexpectedPress = 0;
    typeObjects(x, 12, missed, unexpectedPress);
    for (const auto& [px, py] : {std::pair{200, 200}, {x.width() / 2, x.height() / 2}}) {
        x.click(px, py);
        missed += x.waitForDamage(Clock::now() + drawTimeout) ? 0 : 1;
        x.settle();
    }
    // Held for a second: the server repeats the key, and nothing may be drawn until the release.
    // The pointer's move repaints its sprite a little later, so that settles first.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x.drain();
    x.key(XK_h, true);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::vector<XRectangle> changedWhileHeld;
    const int drawnWhileHeld = x.drain(&changedWhileHeld);
    for (const XRectangle& area : changedWhileHeld)
        std::printf("changed while a key was held: %dx%d at (%d, %d)\n", area.width, area.height,
                    area.x, area.y);
    x.key(XK_h, false);
    missed += x.waitForDamage(Clock::now() + drawTimeout) ? 0 : 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bool playing = x.saveScreenshot(folder + "/play-window.png");
    x.chord(XK_Control_L, XK_w);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bool wiped = x.saveScreenshot(folder + "/play-window-wiped.png");
    const int exitCode = quit(x, program);
    std::printf("objects that did not show: %d; presses that drew: %d; damage while a key was "
                "held: %d\nCtrl+Q: exit code %d\n",
                missed, unexpectedPress, drawnWhileHeld, exitCode);
    const bool passed = playing && wiped && missed == 0 && unexpectedPress == 0 &&
                        drawnWhileHeld == 0 && exitCode == 0;
    return passed ? EXIT_SUCCESS : EXIT_FAILURE;
}

int runTime(const char* path, int samples) {
    XSession x;
    const Program program = startAndWait(x, path);
    int missed = 0;
    int unexpectedPress = 0;
    typeObjects(x, warmUpObjects, missed, unexpectedPress);
    printFigures("key release → on screen, 10 drawn",
                 typeObjects(x, samples, missed, unexpectedPress));
    const int exitCode = quit(x, program);
    std::printf("key releases that changed nothing: %d; key presses that changed the screen: %d; "
                "Ctrl+Q: exit code %d\n",
                missed, unexpectedPress, exitCode);
    return exitCode == 0 && missed == 0 && unexpectedPress == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

int runEveryKind(const char* path, int objects, const std::string& folder) {
    XSession x;
    const std::string logPath = folder + "/every-kind-objects.log";
    const Program program = startAndWait(x, path, logPath.c_str());
    int missed = 0;
    int unexpectedPress = 0;
    std::vector<double> keyTimes;
    for (int object = 0; object < objects; ++object) {
        if (object % 2 == 0) {
            const KeySym symbol = typedKeys[(object / 2) % std::size(typedKeys)];
            if (const auto time = timedKey(x, symbol, unexpectedPress))
                keyTimes.push_back(*time);
            else
                ++missed;
            continue;
        }
        // Spread over the screen, the legend's corner too.
        x.click(40 + (object * 397) % (x.width() - 80), 40 + (object * 263) % (x.height() - 80));
        missed += x.waitForDamage(Clock::now() + drawTimeout) ? 0 : 1;
        x.settle();
    }
    printFigures("key release → on screen, every kind", keyTimes);
    // The messages window lists its messages 100 ms after the last one.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    x.drain();
    const bool saved = x.saveScreenshot(folder + "/play-window-every-kind.png");
    const std::vector<std::string> opened = x.mappedWindows();
    const int exitCode = quit(x, program);
    const int drawn = xprobe::objectsDrawn(logPath);
    std::printf("key releases and clicks: %d; objects drawn: %d; that did not show: %d; presses "
                "that drew: %d\n",
                objects, drawn, missed, unexpectedPress);
    std::printf("windows that opened: %zu", opened.size());
    for (const std::string& name : opened)
        std::printf(" \"%s\"", name.c_str());
    std::printf("\nCtrl+Q: exit code %d\n", exitCode);
    const bool passed = saved && drawn == objects && missed == 0 && unexpectedPress == 0 &&
                        opened.empty() && exitCode == 0;
    return passed ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "start" && argc == 4)
        return runStart(argv[2], std::max(2, std::atoi(argv[3])));
    if (mode == "draw" && argc == 5)
        return runDraw(argv[2], std::max(1, std::atoi(argv[3])), std::atoi(argv[4]));
    if (mode == "time" && argc == 4)
        return runTime(argv[2], std::max(1, std::atoi(argv[3])));
    if (mode == "newuser" && argc == 4)
        return runNewUser(argv[2], argv[3]);
    if (mode == "everykind" && argc == 5)
        return runEveryKind(argv[2], std::max(1, std::atoi(argv[3])), argv[4]);
    std::fprintf(stderr,
                 "usage: %s start PROGRAM RUNS | draw PROGRAM SAMPLES OBJECTS | time PROGRAM "
                 "SAMPLES | newuser PROGRAM OUTDIR | everykind PROGRAM OBJECTS OUTDIR\n",
                 argv[0]);
    return EXIT_FAILURE;
}
