/*
 * Checks the items of the MenuBar1 singleton and how framework::Application routes menu commands
 * to handlers. Three tables give the expected data: each item's name, caption, shortcut and kind;
 * the eleven command items that get counting handlers; and the nine Ctrl shortcuts, each with the
 * item it should run. countRuns binds handlers that count runs by item name.
 * expectEachShortcutRunsItsItemOnce presses every shortcut on a given widget and checks the
 * counts, so each shortcut test only has to pick which window has the keyboard. Other tests check
 * that the Edit items have no shortcut and no handler, and that a handler is refused for any name
 * no item bears, or before a menu bar is set.
 */
#include "app/MenuBar1.h"

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/Window.h"
#include "framework/ListBox.h"
#include "services/WinErrors.h"

#include <QAction>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string_view>

using framework::MenuItemKind;

namespace {

// One expected row of the bar. A caption of "-" marks a separator.
struct ItemRow {
    const char* name;
    const char* caption;
    const char* shortcut;
    MenuItemKind kind;
};

// Every item of the bar, menus first, in order.
const ItemRow expectedItems[] = {
    {"FileMenu", "&File", "", MenuItemKind::Normal},
    {"FileBlackBackground", "Black Background", "Ctrl+B", MenuItemKind::Normal},
    {"FileKeyboard", "Keyboard", "Ctrl+K", MenuItemKind::Normal},
    {"FileRotate", "Rotate", "Ctrl+R", MenuItemKind::Normal},
    {"FileSound", "Sound", "Ctrl+S", MenuItemKind::Normal},
    {"FileWipeClean", "Wipe Clean", "Ctrl+W", MenuItemKind::Normal},
    {"UntitledSeparator", "-", "", MenuItemKind::Normal},
    {"FileQuit", "&Quit", "Ctrl+Q", MenuItemKind::Quit},
    {"EditMenu", "&Edit", "", MenuItemKind::Normal},
    {"EditUndo", "&Undo", "Ctrl+Z", MenuItemKind::Normal},
    {"UntitledSeparator2", "-", "", MenuItemKind::Normal},
    {"EditCut", "Cu&t", "Ctrl+X", MenuItemKind::Normal},
    {"EditCopy", "&Copy", "Ctrl+C", MenuItemKind::Normal},
    {"EditPaste", "&Paste", "Ctrl+V", MenuItemKind::Normal},
    {"UntitledSeparator1", "-", "", MenuItemKind::Normal},
    {"EditSelectAll", "Select &All", "Ctrl+A", MenuItemKind::Normal},
    {"HelpMenu", "Help", "", MenuItemKind::Normal},
    {"HelpAboutBoppletX", "About Bopplet", "Ctrl+A", MenuItemKind::About},
    {"HelpVisitVLSWebSite", "Visit VLS Web Site", "", MenuItemKind::Normal},
    {"HelpCheckforUpdates", "Check for Updates", "", MenuItemKind::Normal},
    {"HelpPreferences", "Preferences...", "Ctrl+,", MenuItemKind::Preferences},
    {"UntitledSeparator0", "-", "", MenuItemKind::Normal},
    {"HelpMinimize", "Minimize", "Ctrl+M", MenuItemKind::Normal},
};

// The items that get a counting handler. The two Help items with no shortcut are included, so a
// shortcut that ran one of them by mistake would show up in the total.
const char* const commandItems[] = {
    "HelpAboutBoppletX",
    "FileRotate",
    "FileSound",
    "FileWipeClean",
    "FileQuit",
    "FileKeyboard",
    "HelpMinimize",
    "HelpVisitVLSWebSite",
    "HelpCheckforUpdates",
    "FileBlackBackground",
    "HelpPreferences",
};

// The command shortcuts, with the item each runs.
const std::pair<Qt::Key, const char*> commandShortcuts[] = {
    {Qt::Key_B, "FileBlackBackground"},
    {Qt::Key_K, "FileKeyboard"},
    {Qt::Key_R, "FileRotate"},
    {Qt::Key_S, "FileSound"},
    {Qt::Key_W, "FileWipeClean"},
    {Qt::Key_A, "HelpAboutBoppletX"},
    {Qt::Key_Comma, "HelpPreferences"},
    {Qt::Key_M, "HelpMinimize"},
    {Qt::Key_Q, "FileQuit"},
};

// Binds to every command item a handler that counts its runs in runs.
void countRuns(framework::Application& application, std::map<QString, int>& runs) {
    // Each handler takes the map by reference and the name by value. It returns true so that
    // runMenuHandler reports the command as handled.
    for (const char* name : commandItems)
        application.addMenuHandler(QString::fromLatin1(name), [&runs, name] {
            ++runs[QString::fromLatin1(name)];
            return true;
        });
}

// Presses each command shortcut on target: each runs its own item once, and nothing else runs.
void expectEachShortcutRunsItsItemOnce(QWidget* target, std::map<QString, int>& runs) {
    // The counts are cleared so they cover only this round of presses. The messages-window test
    // calls this once per target.
    runs.clear();
    for (const auto& [key, item] : commandShortcuts) {
        SCOPED_TRACE(item);
        QTest::keyClick(target, key, Qt::ControlModifier);
        // operator[] inserts a zero for an item that never ran, so a shortcut that runs nothing
        // fails here instead of throwing.
        EXPECT_EQ(runs[QString::fromLatin1(item)], 1);
    }
    // Summing every count catches a press that ran another item as well, or ran its own item
    // twice. With nine shortcuts the total must be exactly 9.
    int total = 0;
    for (const auto& [name, count] : runs)
        total += count;
    EXPECT_EQ(total, static_cast<int>(std::size(commandShortcuts)));
}

} // namespace

TEST(MenuBar1, HoldsEveryItemWithItsCaptionShortcutAndKind) {
    // allItems lists every menu and its items in the bar's order, so each index must match the
    // table row at the same position.
    const auto items = MenuBar1::instance().allItems();
    ASSERT_EQ(items.size(), std::size(expectedItems));
    for (std::size_t index = 0; index < items.size(); ++index) {
        const ItemRow& row = expectedItems[index];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(items[index]->name(), QString::fromLatin1(row.name));
        EXPECT_EQ(items[index]->text(), QString::fromLatin1(row.caption));
        EXPECT_EQ(items[index]->keyboardShortcut(), QString::fromLatin1(row.shortcut));
        EXPECT_EQ(items[index]->kind(), row.kind);
        // Every item, separators included, is visible.
        EXPECT_TRUE(items[index]->isVisible());
        // A separator shows its line alone.
        EXPECT_EQ(items[index]->action()->isSeparator(), row.caption == std::string_view("-"));
        EXPECT_EQ(items[index]->action()->text().isEmpty(), row.caption == std::string_view("-"));
    }
    // instance() gives back the same object on every call.
    EXPECT_EQ(&MenuBar1::instance(), &MenuBar1::instance());
}

TEST(MenuBar1, ShortcutsFireWhileTheWindowHidesItsBarAndCtrlAReachesAbout) {
    framework::Application application;
    // The bar is set before any handler is added; the refusal test below shows that adding a
    // handler without a bar throws.
    application.setMenuBar(&MenuBar1::instance());
    std::map<QString, int> runs;
    countRuns(application, runs);

    framework::Window window;
    window.useApplicationMenuBar();
    // The bar is hidden, so the shortcuts have to work while it is off screen.
    window.setMenuBarVisible(false);
    window.show();
    window.activateWindow();
    // The key presses need the window to be active, so the test stops here if it never becomes
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(window.isMenuBarVisible());

    expectEachShortcutRunsItsItemOnce(&window, runs);
}

// The messages window shows no menu bar; with the keyboard there, as when the play window could
// not be made and it is the only window, the commands answer all the same, each once although
// the hidden play window carries the same shortcuts.
TEST(MenuBar1, ShortcutsAnswerOnceInTheMessagesWindowWhichShowsNoMenuBar) {
    framework::Application application;
    application.setMenuBar(&MenuBar1::instance());
    std::map<QString, int> runs;
    countRuns(application, runs);
    framework::Window play;
    play.useApplicationMenuBar();
    play.setMenuBarVisible(false);
    // The play window is shown but never activated. Its copies of the shortcuts must not make any
    // key run twice.
    play.show();

    WinErrors& messages = WinErrors::instance();
    // The messages window has no menu widget of its own, so its shortcuts cannot come from a bar
    // of its own.
    EXPECT_EQ(messages.menuWidget(), nullptr);
    // A click near the window's corner makes the messages window active before the keys are
    // pressed.
    QTest::mouseClick(messages.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&messages));
    // On the window and on its list, which has the keyboard once it is clicked.
    for (QWidget* target :
         {static_cast<QWidget*>(&messages), static_cast<QWidget*>(messages.ErrorsListBox)})
        expectEachShortcutRunsItsItemOnce(target, runs);
}

TEST(MenuBar1, EditItemsStayInert) {
    framework::Application application;
    application.setMenuBar(&MenuBar1::instance());
    // The five Edit items exist in the bar but have no shortcut and no handler, so runMenuHandler
    // answers false for each one.
    for (const char* name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditSelectAll"}) {
        const framework::MenuItem* item = MenuBar1::instance().find(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->action()->shortcut().isEmpty()) << name;
        EXPECT_FALSE(application.runMenuHandler(QString::fromLatin1(name)));
    }
}

TEST(MenuBar1, AHandlerForANameThatNoItemBearsIsRefused) {
    framework::Application application;
    const auto handler = [] { return true; };
    // Before a menu bar is set, no name is known, so even a real item's name is refused with
    // NilObjectException.
    EXPECT_THROW(application.addMenuHandler(QStringLiteral("FileRotate"), handler),
                 framework::NilObjectException);
    application.setMenuBar(&MenuBar1::instance());
    // A missing letter, a different case, a trailing space and the empty name: names are matched
    // exactly.
    for (const char* name : {"FileRotat", "filerotate", "FileRotate ", ""}) {
        EXPECT_THROW(application.addMenuHandler(QString::fromLatin1(name), handler),
                     framework::NilObjectException)
            << name;
        EXPECT_FALSE(application.runMenuHandler(QString::fromLatin1(name))) << name;
    }
    // The refused additions left no handler behind, so the real name answers false until a handler
    // is actually added.
    EXPECT_FALSE(application.runMenuHandler(QStringLiteral("FileRotate")));
    application.addMenuHandler(QStringLiteral("FileRotate"), handler);
    EXPECT_TRUE(application.runMenuHandler(QStringLiteral("FileRotate")));
}
