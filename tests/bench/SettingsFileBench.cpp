// Times writing and reading the 2028-line settings file, as OK and start-up do, in a temporary
// folder. Usage: bopplet_settings_bench [ROUNDS]
#include "QuietHost.h"

#include "framework/FolderItem.h"
#include "settings/SettingsReader.h"
#include "settings/SettingsWriter.h"
#include "settings/WinPreferences.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Runs run the given number of times, timing each round in nanoseconds and turning it into
// milliseconds, then sorts the times and prints the middle one (the upper of the two middles when
// rounds is even), the fastest and the slowest. The vector must not be empty, so rounds must be at
// least 1, which main ensures.
void report(const char* what, const std::function<void()>& run, int rounds) {
    std::vector<double> milliseconds;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        run();
        milliseconds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%-6s median %.2f ms, fastest %.2f ms, slowest %.2f ms (%d rounds)\n", what,
                milliseconds[milliseconds.size() / 2], milliseconds.front(), milliseconds.back(),
                rounds);
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets QApplication, which the preferences window needs, start without
    // a display, and a platform the caller already chose is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // A missing argument gives 200 rounds; "0", a negative number or text that atoi reads as 0
    // gives 1 round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const QTemporaryDir folder;
    if (!folder.isValid())
        return EXIT_FAILURE;
    const framework::FolderItem file(QDir(folder.path()).filePath(QStringLiteral("VLS.pref")));
    const testing_support::QuietHost host;
    WinPreferences& window = WinPreferences::instance();
    window.hide();

    // Writing is timed first, so each read round parses the file that the last write round left;
    // every write round rewrites the same VLS.pref.
    report(
        "write", [&] { settings::writeSettingsFile(window, file); }, rounds);
    report(
        "read", [&] { settings::readSettingsFile(window, file); }, rounds);
    std::printf("file: %llu bytes\n", static_cast<unsigned long long>(file.length()));
    // The preferences singleton is released here, while the QApplication made above still exists.
    WinPreferences::release();
    return EXIT_SUCCESS;
}
