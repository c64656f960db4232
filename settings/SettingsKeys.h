#pragma once

#include <QByteArrayView>
#include <QString>

#include <span>

class WinPreferences;

namespace framework {
class CheckBox;
class PopupMenu;
} // namespace framework

namespace settings {

// The settings file: this many filler lines, then one scrambled key line per setting in the
// order of settingsKeys(), then this many filler lines again.
constexpr int fillerLineCount = 1000;

enum class AfterRead { Nothing, ApplyBackground };

// One setting of the settings file. A check box's key line is the key, "=" and "True" or "False";
// a pop-up menu's is the key, "=" and the text of its selected row. Exactly one of box and popup
// is set; a mirror member may be missing.
struct SettingsKey {
    QByteArrayView name;
    framework::CheckBox* WinPreferences::*box = nullptr;
    bool WinPreferences::*boxMirror = nullptr;
    framework::PopupMenu* WinPreferences::*popup = nullptr;
    QString WinPreferences::*popupMirror = nullptr;
    AfterRead afterRead = AfterRead::Nothing;
};

// In file order. Each parent box comes before the controls it enables, and the background before
// Play Sounds, so the reader applies them in that order.
std::span<const SettingsKey> settingsKeys();

} // namespace settings
