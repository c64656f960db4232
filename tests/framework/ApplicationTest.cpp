#include "framework/Application.h"

#include "framework/MenuBar.h"
#include "framework/Window.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Application, AMenuBarThatWasDeletedIsNoLongerCarried) {
    framework::Application application;
    auto bar = std::make_unique<framework::MenuBar>();
    application.setMenuBar(bar.get());
    bar.reset();
    EXPECT_EQ(application.menuBar(), nullptr);
    framework::Window window;
    window.useApplicationMenuBar();
    EXPECT_FALSE(window.isMenuBarVisible());
}
