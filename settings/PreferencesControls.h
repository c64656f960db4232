#pragma once

#include <QRect>

#include <span>
#include <variant>

class QWidget;
class WinPreferences;

namespace framework {
class CheckBox;
class GroupBox;
class PopupMenu;
class PushButton;
class TextArea;
} // namespace framework

namespace settings {

// One control of the preferences window as it is created: the window member that holds it, where
// it stands, what it shows, and the handler bound to it once its properties are applied.
// Positions are in content coordinates, also for the controls that stand over a group box.
struct PreferencesControl {
    using Member = std::variant<
        framework::GroupBox * WinPreferences::*, framework::CheckBox * WinPreferences::*,
        framework::PushButton * WinPreferences::*, framework::PopupMenu * WinPreferences::*,
        framework::TextArea * WinPreferences::*>;
    using Handler = void (WinPreferences::*)();

    const char* name;
    Member member;
    // UTF-8; the rows stand in for it on a pop-up menu.
    const char* caption = "";
    QRect rect;
    // A check box's check mark (0 or 1), or a pop-up menu's selected row.
    int value = 0;
    bool enabled = true;
    bool visible = true;
    Handler handler = nullptr;
    std::span<const char* const> rows = {};
};

// Every control of the window, in creation order.
std::span<const PreferencesControl> preferencesControls();

} // namespace settings
