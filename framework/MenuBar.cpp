/*
 * Builds Qt menu bars from a tree of MenuItem objects and binds the items' shared actions to
 * windows. attachTo makes one QMenuBar per window from the bar's top-level children and fills each
 * through populate. It then adds the leaf actions to the window itself, using allItems to walk the
 * whole tree.
 */
#include "framework/MenuBar.h"

#include "framework/Exceptions.h"

#include <QMainWindow>
#include <QMenuBar>

namespace framework {
namespace {

// Pushes each descendant before its own children, so the item passed in is never itself collected.
void collect(const MenuItem& item, std::vector<MenuItem*>& into) {
    for (const auto& child : item.children()) {
        into.push_back(child.get());
        collect(*child, into);
    }
}

} // namespace

MenuBar::MenuBar() : MenuItem(QStringLiteral("MenuBar"), QString()) {}

void MenuBar::appendTo(const QString& menuName, std::unique_ptr<MenuItem> item) {
    MenuItem* menu = find(menuName);
    // find also matches the bar itself by its name "MenuBar", so appendTo("MenuBar", item) adds a
    // new top-level menu.
    if (!menu)
        throw NilObjectException(QStringLiteral("no menu named %1 in the menu bar").arg(menuName));
    menu->append(std::move(item));
}

void MenuBar::attachTo(QMainWindow* window) const {
    auto* bar = new QMenuBar(window);
    for (const auto& menuItem : children()) {
        QMenu* menu = bar->addMenu(menuItem->text());
        menu->setObjectName(menuItem->name());
        menuItem->populate(menu);
    }
    window->setMenuBar(bar);
    attachShortcutsTo(window);
}

void MenuBar::attachShortcutsTo(QWidget* window) const {
    for (MenuItem* item : allItems()) {
        if (!item->isSeparator() && item->children().empty())
            window->addAction(item->action());
    }
}

std::vector<MenuItem*> MenuBar::allItems() const {
    std::vector<MenuItem*> items;
    collect(*this, items);
    return items;
}

} // namespace framework
