#pragma once

#include "framework/MenuItem.h"

#include <vector>

class QMainWindow;

namespace framework {

// A menu bar is the root menu item; its children are the menus. One bar may serve many
// windows: each gets a Qt menu bar of its own over the bar's shared actions.
class MenuBar : public MenuItem {
    Q_OBJECT
public:
    MenuBar();

    // Appends item to the menu of the given name somewhere in the bar.
    void appendTo(const QString& menuName, std::unique_ptr<MenuItem> item);

    // Gives the window a Qt menu bar with this bar's menus and attaches every action to the
    // window itself, so that the shortcuts keep working while the window hides its menu bar.
    void attachTo(QMainWindow* window) const;
    // Attaches every command's action to the window without giving it a menu bar: the shortcuts
    // work there all the same. Each action stays one shortcut, so a key never fires twice.
    void attachShortcutsTo(QWidget* window) const;

    std::vector<MenuItem*> allItems() const;
};

} // namespace framework
