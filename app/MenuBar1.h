#pragma once

#include "framework/MenuBar.h"
#include "framework/SingleInstance.h"

// The names of the items that run a command. The bar's tables and the handler bindings both
// read them, so that each name is written once; binding a handler to a name that no item bears
// fails.
namespace menuItemNames {
inline constexpr const char* FileBlackBackground = "FileBlackBackground";
inline constexpr const char* FileKeyboard = "FileKeyboard";
inline constexpr const char* FileRotate = "FileRotate";
inline constexpr const char* FileSound = "FileSound";
inline constexpr const char* FileWipeClean = "FileWipeClean";
inline constexpr const char* FileQuit = "FileQuit";
inline constexpr const char* HelpAboutBoppletX = "HelpAboutBoppletX";
inline constexpr const char* HelpVisitVLSWebSite = "HelpVisitVLSWebSite";
inline constexpr const char* HelpCheckforUpdates = "HelpCheckforUpdates";
inline constexpr const char* HelpPreferences = "HelpPreferences";
inline constexpr const char* HelpMinimize = "HelpMinimize";
} // namespace menuItemNames

// The program's one menu bar with the menus File, Edit and Help. The application and every
// window that shows a menu bar share this instance.
class MenuBar1 final : public framework::MenuBar, public framework::SingleInstance<MenuBar1> {
    Q_OBJECT
    friend class framework::SingleInstance<MenuBar1>;

private:
    MenuBar1();
    void Untitled0();
    void Untitled1();
    void Untitled2();
};
