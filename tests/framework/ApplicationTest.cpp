/*
 * Checks two rules of the framework's Application: once its menu bar is deleted it no longer
 * carries it, so a window using the application's bar shows none; and a menu command is offered to
 * handlers bound to the control with the keyboard, then to its containers, and to the application
 * only when none answers true. The second test records each handler's name in heard to see who was
 * asked, in order.
 */
#include "framework/Application.h"

#include "framework/MenuBar.h"
#include "framework/Window.h"

#include <QLineEdit>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

TEST(Application, AMenuBarThatWasDeletedIsNoLongerCarried) {
    framework::Application application;
    auto bar = std::make_unique<framework::MenuBar>();
    application.setMenuBar(bar.get());
    // The bar is deleted while the application still has it set, which is the case under test;
    // menuBar must then answer null.
    bar.reset();
    EXPECT_EQ(application.menuBar(), nullptr);
    framework::Window window;
    window.useApplicationMenuBar();
    EXPECT_FALSE(window.isMenuBarVisible());
}

// A command goes to the control with the keyboard first, then to the controls that hold it, and
// to the application's handler only when none of them answers true; a control without the
// keyboard hears nothing, and its bindings go with it.
TEST(Application, AMenuCommandGoesFirstToTheControlWithTheKeyboardAndItsContainers) {
    framework::Application application;
    framework::MenuBar bar;
    bar.append(
        std::make_unique<framework::MenuItem>(QStringLiteral("EditMenu"), QStringLiteral("Edit")));
    for (const char* name : {"EditCopy", "EditSelectAll"})
        bar.appendTo(QStringLiteral("EditMenu"),
                     std::make_unique<framework::MenuItem>(QString::fromLatin1(name),
                                                           QString::fromLatin1(name)));
    application.setMenuBar(&bar);
    QStringList heard;
    // Builds a handler that records who in heard and answers answer; true stops the command there,
    // while false lets it go on to the next holder.
    const auto handler = [&heard](const QString& who, bool answer) {
        return [&heard, who, answer] {
            heard << who;
            return answer;
        };
    };
    application.addMenuHandler(QStringLiteral("EditCopy"), handler(QStringLiteral("app"), true));
    application.addMenuHandler(QStringLiteral("EditSelectAll"),
                               handler(QStringLiteral("app"), true));

    framework::Window window;
    auto* withKeyboard = new QLineEdit;
    auto* other = new QLineEdit;
    window.place(withKeyboard, {10, 10, 100, 20}, {});
    window.place(other, {10, 40, 100, 20}, {});
    framework::Application::addControlMenuHandler(withKeyboard, QStringLiteral("EditCopy"),
                                                  handler(QStringLiteral("control"), false));
    framework::Application::addControlMenuHandler(window.content(), QStringLiteral("EditCopy"),
                                                  handler(QStringLiteral("container"), true));
    framework::Application::addControlMenuHandler(withKeyboard, QStringLiteral("EditSelectAll"),
                                                  handler(QStringLiteral("control"), true));
    framework::Application::addControlMenuHandler(other, QStringLiteral("EditSelectAll"),
                                                  handler(QStringLiteral("other"), true));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    withKeyboard->setFocus();
    ASSERT_TRUE(withKeyboard->hasFocus());

    const auto run = [&](const char* name) {
        heard.clear();
        bar.find(QString::fromLatin1(name))->action()->trigger();
        return heard;
    };
    // The control answers false, so the container is asked next and answers true, and the
    // application's handler is never reached.
    EXPECT_EQ(run("EditCopy"), QStringList({"control", "container"}));
    EXPECT_EQ(run("EditSelectAll"), QStringList{"control"});
    // Deleting the control also drops its bindings; with the keyboard on other, only other's
    // handler answers.
    delete withKeyboard;
    other->setFocus();
    EXPECT_EQ(run("EditSelectAll"), QStringList{"other"});
    EXPECT_EQ(run("EditCopy"), QStringList{"container"});
    delete other;
    // With both line edits gone, no control handler for EditSelectAll is left, so the command
    // falls through to the application's handler.
    EXPECT_EQ(run("EditSelectAll"), QStringList{"app"});
}
