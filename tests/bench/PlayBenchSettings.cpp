// Writes a settings file that enables one object kind, for the play window's benchmark.
// Usage: bopplet_play_bench_settings FILE shapes|pictures|both
#include "framework/Application.h"
#include "framework/CheckBox.h"
#include "framework/FolderItem.h"
#include "settings/PreferencesHost.h"
#include "settings/SettingsWriter.h"
#include "settings/WinPreferences.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class QuietHost final : public framework::Application, public settings::PreferencesHost {
public:
    void doBlackBackground(bool) override {}
    void doWipeClean() override {}
    void writePreferences() override {}
    void setCommandKeysVisible(bool) override {}
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE shapes|pictures|both\n", argv[0]);
        return EXIT_FAILURE;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QuietHost host;
    WinPreferences& window = WinPreferences::instance();
    window.hide();
    const bool both = std::strcmp(argv[2], "both") == 0;
    window.DisplayShapes->setValue(both || std::strcmp(argv[2], "shapes") == 0);
    window.DisplayPictures->setValue(both || std::strcmp(argv[2], "pictures") == 0);
    // Letters draw nothing yet, so every key release draws an object.
    window.DisplayLetters->setValue(false);
    window.PlaySounds->setValue(true);
    const QString path = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(QFileInfo(path).path());
    settings::writeSettingsFile(window, framework::FolderItem(path));
    return EXIT_SUCCESS;
}
