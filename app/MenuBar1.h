#pragma once

#include "framework/MenuBar.h"
#include "framework/SingleInstance.h"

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
