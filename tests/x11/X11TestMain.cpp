#include "support/TemporaryHome.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

// The tests that need a real X server: Qt on its X11 platform, on the display that
// run_in_xvfb.sh started, and a temporary home, so that nothing touches the real one.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QTemporaryDir home;
    if (!home.isValid())
        return EXIT_FAILURE;
    testing_support::useTemporaryHome(home.path());
    // Without a display Qt ends the program here, with a failing exit code.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
