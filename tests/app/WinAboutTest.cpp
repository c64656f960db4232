/*
 * Checks the About window as the application's HelpAboutBoppletX_Action opens it, on the
 * AppFixture's application object, resource copies and list of opened pages. openAbout goes
 * through that action each time and returns the single instance, so every test also checks that
 * the action reports false and leaves the window existing. The tests cover its content, the
 * version line, a missing picture, the link's cursor and click, closing by click or key followed
 * by a fresh window, reuse of an open window, and Ctrl-A routed through the menu bar.
 */
#include "app/WinAbout.h"

#include "AppFixture.h"
#include "app/MenuBar1.h"
#include "app/WebSite.h"
#include "framework/Canvas.h"
#include "framework/Label.h"
#include "framework/Picture.h"
#include "framework/Sound.h"
#include "framework/TextArea.h"
#include "settings/WinPreferences.h"
#include "support/QtPrinting.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <functional>

using testing_support::listedMessages;
using testing_support::waitFor;

namespace {

// StaticText3 must equal these lines joined with newlines, in this order and with no trailing
// newline.
const QStringList commandKeys = {
    "Ctrl-A This About Window",
    "Ctrl-B Black Background On/Off",
    "Ctrl-K Keyboard On/Off",
    "Ctrl-R Rotate Letters On/Off",
    "Ctrl-S Sound On/Off",
    "Ctrl-W Wipe Screen",
    "Ctrl-Q Exit",
    "Ctrl-, Preferences",
};

// Counts only visible top-level About windows, so both a duplicate and a hidden leftover would
// show up.
int aboutWindowsOpen() {
    int open = 0;
    for (const QWidget* window : QApplication::topLevelWidgets())
        open += qobject_cast<const WinAbout*>(window) && window->isVisible() ? 1 : 0;
    return open;
}

class WinAboutTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // As the Open sequence leaves it.
        WinPreferences::instance().hide();
    }

    WinAbout& openAbout() {
        EXPECT_FALSE(m_app.HelpAboutBoppletX_Action());
        EXPECT_TRUE(WinAbout::exists());
        return WinAbout::instance();
    }
};

} // namespace

TEST_F(WinAboutTest, ShowsThePictureNameVersionMakerCommandKeysLinkAndAboutText) {
    const WinAbout& about = openAbout();
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(framework::Window::frontWindow(), &about);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Bopplet"));
    // The content area is 530 by 501, and equal minimum and maximum sizes mean the user cannot
    // resize it.
    EXPECT_EQ(about.content()->size(), QSize(530, 501));
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    // Opening the window starts the Floop sound.
    EXPECT_TRUE(catalogue::Floop()->isPlaying());

    ASSERT_FALSE(about.Canvas1->backdrop().isNil());
    // The backdrop comes from Bopplet200.png, the file the missing-picture test removes, and is
    // 200 wide.
    EXPECT_EQ(about.Canvas1->backdrop()->width(), 200);
    EXPECT_EQ(about.StaticText1->text(), QStringLiteral("Bopplet"));
    EXPECT_EQ(about.StaticText5->text(), QStringLiteral("Bopplet v1.0"));
    EXPECT_TRUE(about.StaticText2->text().contains(QStringLiteral("Varnlow Software")));
    EXPECT_EQ(about.StaticText3->text(), commandKeys.join(u'\n'));
    EXPECT_EQ(about.StaticText4->text(), app::webSiteHomePage().host());

    const QString text = about.TextArea1->text();
    // The text must open with thirty copies of the same character on one line, followed by the
    // title line.
    EXPECT_TRUE(text.startsWith(QString(30, QChar(0x2022)) + QStringLiteral("\nBopplet X\n")));
    EXPECT_TRUE(text.endsWith(u'\n'));
    // Exactly one trailing newline: ending with two would fail this line.
    EXPECT_FALSE(text.endsWith(QStringLiteral("\n\n")));
    EXPECT_TRUE(about.TextArea1->isReadOnly());
    // The five command sections, in their order.
    qsizetype from = 0;
    // Each key must be found after the previous one. Because the check is strictly greater, a key
    // that is missing (-1), or a Ctrl-B at position 0, also fails.
    for (const char* key : {"Ctrl-B", "Ctrl-K", "Ctrl-R", "Ctrl-S", "Ctrl-W"}) {
        const qsizetype at = text.indexOf(QString::fromLatin1(key), from);
        EXPECT_GT(at, from) << key;
        from = at;
    }
    // This program runs where there is no Command key.
    for (const QString& shown : {text, about.StaticText3->text()})
        EXPECT_FALSE(shown.contains(QStringLiteral("Command"), Qt::CaseInsensitive));
    // Nothing was reported while opening.
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(WinAboutTest, TheVersionLineShowsTheNameAndTheMajorAndMinorVersionOnly) {
    const struct {
        int major;
        int minor;
        const char* expected;
    } versions[] = {{1, 12, "Bopplet v1.12"}, {2, 0, "Bopplet v2.0"}};
    for (const auto& [major, minor, expected] : versions) {
        // The third version part, 7, must never show. For example, version 1.12.7 gives "Bopplet
        // v1.12".
        m_app.setVersion(major, minor, 7);
        EXPECT_EQ(openAbout().StaticText5->text(), QString::fromLatin1(expected));
        WinAbout::instance().close();
        // Flushes the deferred deletion of the closed window, so the next openAbout builds a new
        // one that reads the new version.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WinAboutTest, WithoutItsPictureTheWindowOpensWithNoneAndReportsNothing) {
    // Removes the picture from the fixture's resource copy. The window must still open, without a
    // backdrop and without reporting anything.
    ASSERT_TRUE(QFile::remove(resource(QStringLiteral("Bopplet200.png"))));
    const WinAbout& about = openAbout();
    EXPECT_TRUE(about.isVisible());
    EXPECT_TRUE(about.Canvas1->backdrop().isNil());
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(WinAboutTest, TheLinkShowsAFingerAndOpensTheWebSiteWithoutClosingTheWindow) {
    WinAbout& about = openAbout();
    framework::Label* link = about.StaticText4;
    // Sends the enter event straight to the label, with its local, scene and global positions all
    // at (5, 5), rather than moving a real mouse.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->cursor().shape(), Qt::ArrowCursor);

    // A click at the centre of the link must open exactly the home page once and leave the window
    // open.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(link->width() / 2, link->height() / 2));
    ASSERT_EQ(openedPages.size(), 1U);
    EXPECT_EQ(openedPages[0], app::webSiteHomePage());
    EXPECT_TRUE(about.isVisible());
    EXPECT_TRUE(WinAbout::exists());
}

TEST_F(WinAboutTest, AClickOrAKeyClosesItForGoodAndTheNextAboutMakesANewOne) {
    const struct {
        const char* what;
        std::function<void(WinAbout&)> act;
    } closers[] = {
        {"a click on the window",
         [](WinAbout& about) {
             QTest::mouseClick(about.content(), Qt::LeftButton, {}, {300, 240});
         }},
        {"a click on the name",
         [](WinAbout& about) { QTest::mouseClick(about.StaticText1, Qt::LeftButton); }},
        {"a letter key", [](WinAbout& about) { QTest::keyClick(&about, Qt::Key_X); }},
        {"the space bar", [](WinAbout& about) { QTest::keyClick(&about, Qt::Key_Space); }},
        {"Escape", [](WinAbout& about) { QTest::keyClick(&about, Qt::Key_Escape); }},
    };
    for (const auto& [what, act] : closers) {
        SCOPED_TRACE(what);
        WinAbout& about = openAbout();
        const QPointer<WinAbout> opened(&about);
        // Changes the version text so that seeing "Bopplet v1.0" after reopening proves a new
        // window was built, not the old one brought back.
        about.StaticText5->setText(QStringLiteral("changed"));
        act(about);
        // The window stops being the instance at once, but the object itself goes only when the
        // deferred deletion below is flushed, which the QPointer then confirms.
        EXPECT_FALSE(WinAbout::exists());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(opened.isNull());
        EXPECT_EQ(openAbout().StaticText5->text(), QStringLiteral("Bopplet v1.0"));
        WinAbout::instance().close();
    }
    // None of the closers opened a page, including the click on the name, which is not the link.
    EXPECT_TRUE(openedPages.empty());
}

TEST_F(WinAboutTest, ASecondAboutBringsTheSameWindowForwardAsItWas) {
    WinAbout& first = openAbout();
    first.StaticText5->setText(QStringLiteral("built once"));
    // Puts the preferences window in front, so bringing About forward is something the second call
    // has to do.
    WinPreferences::instance().showWindow();
    ASSERT_EQ(framework::Window::frontWindow(), &WinPreferences::instance());

    WinAbout& second = openAbout();
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(framework::Window::frontWindow(), &first);
    // The text changed before is still there, so the open window was reused rather than rebuilt.
    EXPECT_EQ(second.StaticText5->text(), QStringLiteral("built once"));
    EXPECT_EQ(aboutWindowsOpen(), 1);
}

TEST_F(WinAboutTest, CtrlAInTheWindowReachesAboutAndLeavesTheWindowOpen) {
    m_app.setMenuBar(&MenuBar1::instance());
    int abouts = 0;
    // Routes HelpAboutBoppletX through the menu bar and counts each call, so a Ctrl-A that reaches
    // the menu is visible here.
    m_app.addMenuHandler(QStringLiteral("HelpAboutBoppletX"), [&] {
        ++abouts;
        return m_app.HelpAboutBoppletX_Action();
    });
    WinAbout& about = openAbout();
    // Key clicks go to the active window, so the test waits until About is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    // Before and after a click has given the text the keyboard. Ctrl goes down first, alone:
    // that is no key to close on.
    for (const bool textHasKeyboard : {false, true}) {
        if (textHasKeyboard)
            QTest::mouseClick(about.TextArea1->viewport(), Qt::LeftButton);
        ASSERT_EQ(about.TextArea1->hasFocus(), textHasKeyboard);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // The count is cumulative over both passes: 1 after the first Ctrl-A, 2 after the second.
        EXPECT_EQ(abouts, textHasKeyboard ? 2 : 1);
        ASSERT_TRUE(WinAbout::exists());
        EXPECT_EQ(&WinAbout::instance(), &about);
        EXPECT_EQ(aboutWindowsOpen(), 1);
    }
}
