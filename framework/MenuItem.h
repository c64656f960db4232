#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace framework {

// Where the platform places an item: ordinary, or the special about, preferences and quit kinds.
enum class MenuItemKind { Normal, About, Preferences, Quit };

// Texts that name the Command modifier say this.
inline constexpr const char* commandKeyName = "Ctrl";

// One menu or menu item of a menu bar. A menu is an item with children. Each item owns one
// QAction that every window carrying the bar shares, so a shortcut fires wherever the bar is.
class MenuItem : public QObject {
    Q_OBJECT
public:
    MenuItem(const QString& name, const QString& text, MenuItemKind kind = MenuItemKind::Normal);
    ~MenuItem() override;

    const QString& name() const { return m_name; }
    const QString& text() const { return m_text; }
    MenuItemKind kind() const { return m_kind; }
    bool isSeparator() const { return m_text == QLatin1String("-"); }
    bool autoEnable() const { return m_autoEnable; }
    void setAutoEnable(bool on) { m_autoEnable = on; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool on);

    // The shortcut as text, for example "Ctrl+B"; empty for none. It is shown in every menu,
    // but the key itself is only bound once a handler is (setShortcutActive), so that two items
    // carrying the same keys never make the keys ambiguous.
    const QString& keyboardShortcut() const { return m_keyboardShortcut; }
    void setKeyboardShortcut(const QString& shortcut);
    void setShortcutActive(bool active);
    bool isShortcutActive() const { return m_shortcutActive; }

    void append(std::unique_ptr<MenuItem> child);
    const std::vector<std::unique_ptr<MenuItem>>& children() const { return m_children; }
    // Searches this item and all below it; nullptr when no item bears the name.
    MenuItem* find(const QString& name);

    QAction* action() const { return m_action; }
    // Fills a Qt menu with this item's children, recursively.
    void populate(QMenu* menu) const;

signals:
    void triggered(const QString& name);

private:
    void updateActionText();

    QString m_name;
    QString m_text;
    MenuItemKind m_kind;
    QString m_keyboardShortcut;
    bool m_autoEnable = true;
    bool m_visible = true;
    bool m_shortcutActive = false;
    std::vector<std::unique_ptr<MenuItem>> m_children;
    QAction* m_action = nullptr;
};

} // namespace framework
