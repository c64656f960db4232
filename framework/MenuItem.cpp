/*
 * Keeps each menu item's QAction in step with its caption, visibility and shortcut, and passes
 * triggers up the tree. The constructor creates the action as a child of the item, so the action
 * lives exactly as long as the item. Each setter rewrites the action. append relays a child's
 * triggered signal to its parent, so the bar's signal reports the name of any item chosen below
 * it.
 */
#include "framework/MenuItem.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace framework {
namespace {

// Only the three special kinds get a platform role; Normal falls through to NoRole.
QAction::MenuRole roleOf(MenuItemKind kind) {
    switch (kind) {
    case MenuItemKind::About:
        return QAction::AboutRole;
    case MenuItemKind::Preferences:
        return QAction::PreferencesRole;
    case MenuItemKind::Quit:
        return QAction::QuitRole;
    case MenuItemKind::Normal:
        break;
    }
    return QAction::NoRole;
}

} // namespace

MenuItem::MenuItem(const QString& name, const QString& text, MenuItemKind kind)
    : m_name(name), m_text(text), m_kind(kind), m_action(new QAction(this)) {
    m_action->setObjectName(name);
    m_action->setSeparator(isSeparator());
    updateActionText();
    m_action->setMenuRole(roleOf(kind));
    // The shortcut works in every window that carries the bar, also when the bar is hidden.
    m_action->setShortcutContext(Qt::WindowShortcut);
    connect(m_action, &QAction::triggered, this, [this] { emit triggered(m_name); });
}

MenuItem::~MenuItem() = default;

void MenuItem::setVisible(bool on) {
    m_visible = on;
    m_action->setVisible(on);
}

void MenuItem::setKeyboardShortcut(const QString& shortcut) {
    m_keyboardShortcut = shortcut;
    // Rebinds with the new keys: an already active item switches to them at once, and an inactive
    // one stays unbound.
    setShortcutActive(m_shortcutActive);
    updateActionText();
}

void MenuItem::setShortcutActive(bool active) {
    m_shortcutActive = active;
    // Keys are parsed as portable text such as "Ctrl+B". When the item is inactive or has no keys,
    // the empty sequence removes any earlier binding.
    m_action->setShortcut(active && !m_keyboardShortcut.isEmpty()
                              ? QKeySequence(m_keyboardShortcut, QKeySequence::PortableText)
                              : QKeySequence());
    updateActionText();
}

void MenuItem::updateActionText() {
    // The caption "-" only marks a separator: Qt's styles would draw it beside the line.
    if (isSeparator()) {
        m_action->setText(QString());
        return;
    }
    // An item whose keys are not bound still shows them, after a tab as Qt menus do.
    const bool showKeysInText = !m_shortcutActive && !m_keyboardShortcut.isEmpty();
    m_action->setText(showKeysInText ? m_text + u'\t' + m_keyboardShortcut : m_text);
}

void MenuItem::append(std::unique_ptr<MenuItem> child) {
    connect(child.get(), &MenuItem::triggered, this, &MenuItem::triggered);
    m_children.push_back(std::move(child));
}

// Depth-first, this item before its children: when names repeat, the first match in child order
// wins.
MenuItem* MenuItem::find(const QString& name) {
    if (m_name == name)
        return this;
    for (const auto& child : m_children) {
        if (MenuItem* found = child->find(name))
            return found;
    }
    return nullptr;
}

void MenuItem::populate(QMenu* menu) const {
    for (const auto& child : m_children) {
        // A childless item goes in as its shared action, and an item with children becomes a
        // submenu, so a menu with no children yet shows up as a plain action.
        if (child->children().empty()) {
            menu->addAction(child->action());
            continue;
        }
        QMenu* submenu = menu->addMenu(child->text());
        submenu->setObjectName(child->name());
        child->populate(submenu);
    }
}

} // namespace framework
