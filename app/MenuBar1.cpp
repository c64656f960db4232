/*
 * Builds the one menu bar from three constant tables, one per menu. The constructor adds File,
 * Edit and Help in that order, and each menu is built by buildMenu. buildMenu appends the menu's
 * own item to the bar, then hangs each table row under it by the menu's name. Only the File and
 * Help rows take their names from menuItemNames, which the handler bindings also read. The Edit
 * rows and the separators are named here alone and get no handler.
 */
#include "app/MenuBar1.h"

#include <array>

namespace {

using framework::MenuItemKind;
namespace names = menuItemNames;

// One row of a menu's design. A menu's own heading uses the same shape, with an empty key.
struct ItemDesign {
    const char* name;
    const char* caption;
    const char* key; // nullptr: the item has no shortcut; "": an empty shortcut
    MenuItemKind kind = MenuItemKind::Normal;
};

constexpr std::array fileItems = {
    ItemDesign{names::FileBlackBackground, "Black Background", "B"},
    ItemDesign{names::FileKeyboard, "Keyboard", "K"},
    ItemDesign{names::FileRotate, "Rotate", "R"},
    ItemDesign{names::FileSound, "Sound", "S"},
    ItemDesign{names::FileWipeClean, "Wipe Clean", "W"},
    ItemDesign{"UntitledSeparator", "-", nullptr},
    ItemDesign{names::FileQuit, "&Quit", "Q", MenuItemKind::Quit},
};

constexpr std::array editItems = {
    ItemDesign{"EditUndo", "&Undo", "Z"},
    ItemDesign{"UntitledSeparator2", "-", nullptr},
    ItemDesign{"EditCut", "Cu&t", "X"},
    ItemDesign{"EditCopy", "&Copy", "C"},
    ItemDesign{"EditPaste", "&Paste", "V"},
    ItemDesign{"UntitledSeparator1", "-", nullptr},
    ItemDesign{"EditSelectAll", "Select &All", "A"},
};

// "A" is also Select All's key in the Edit table, so two items carry the same shortcut.
constexpr std::array helpItems = {
    ItemDesign{names::HelpAboutBoppletX, "About Bopplet", "A", MenuItemKind::About},
    ItemDesign{names::HelpVisitVLSWebSite, "Visit VLS Web Site", ""},
    ItemDesign{names::HelpCheckforUpdates, "Check for Updates", ""},
    ItemDesign{names::HelpPreferences, "Preferences...", ",", MenuItemKind::Preferences},
    ItemDesign{"UntitledSeparator0", "-", nullptr},
    ItemDesign{names::HelpMinimize, "Minimize", "M"},
};

std::unique_ptr<framework::MenuItem> makeItem(const ItemDesign& design) {
    auto item = std::make_unique<framework::MenuItem>(
        QString::fromLatin1(design.name), QString::fromLatin1(design.caption), design.kind);
    item->setAutoEnable(true);
    item->setVisible(true);
    // A null key and an empty key both leave the item without a shortcut. "B" becomes
    // commandKeyName, then "+", then "B".
    if (design.key && *design.key)
        item->setKeyboardShortcut(QString::fromLatin1(framework::commandKeyName) + u'+' +
                                  QString::fromLatin1(design.key));
    return item;
}

// The heading goes onto the bar first, since each row is then appended under the heading's name.
template <std::size_t N>
void buildMenu(framework::MenuBar& bar, const ItemDesign& menu,
               const std::array<ItemDesign, N>& items) {
    bar.append(makeItem(menu));
    for (const ItemDesign& design : items)
        bar.appendTo(QString::fromLatin1(menu.name), makeItem(design));
}

} // namespace

MenuBar1::MenuBar1() {
    Untitled0();
    Untitled1();
    Untitled2();
}

void MenuBar1::Untitled0() {
    buildMenu(*this, {"FileMenu", "&File", ""}, fileItems);
}

void MenuBar1::Untitled1() {
    buildMenu(*this, {"EditMenu", "&Edit", ""}, editItems);
}

void MenuBar1::Untitled2() {
    buildMenu(*this, {"HelpMenu", "Help", ""}, helpItems);
}
