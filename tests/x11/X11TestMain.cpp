#include "ScriptedWindowManager.h"
#include "support/TemporaryHome.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

// Xlib's macros (None, Bool, ...) clash with Qt's names, so it comes last.
#include "XConnection.h"

namespace {

// How long a window manager may take to start on a busy machine, where xfwm4 once took more than
// 10 s; those behind a D-Bus session of their own (xfwm4, metacity, mutter, kwin) start slowest.
// The wait ends as soon as the manager announces itself.
constexpr int windowManagerStartMs = 60000;

} // namespace

// The tests that need a real X server: Qt on its X11 platform, on the display that
// run_in_xvfb.sh started, with the window manager that it started when it names one, and a
// temporary home, so that nothing touches the real one.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QTemporaryDir home;
    if (!home.isValid())
        return EXIT_FAILURE;
    testing_support::useTemporaryHome(home.path());
    // Without a display Qt ends the program here, with a failing exit code.
    QApplication application(argc, argv);
    const QByteArray manager = qgetenv("BOPPLET_X11_WINDOW_MANAGER");
    // The tests' own window manager, as an ordinary one, for the whole run.
    std::optional<x11_tests::ScriptedWindowManager> scripted;
    if (manager == "scripted" && !scripted.emplace().runs()) {
        std::fprintf(stderr, "the scripted window manager did not start\n");
        return EXIT_FAILURE;
    }
    if (!manager.isEmpty()) {
        const x11_tests::XConnection x;
        if (!x.isOpen() ||
            !QTest::qWaitFor([&] { return x.hasWindowManager(); }, windowManagerStartMs)) {
            std::fprintf(stderr, "%s did not start\n", manager.constData());
            return EXIT_FAILURE;
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
