/*
 * Tests the full-screen play window: its layout and legend, which key and mouse events draw an
 * object, how drawn objects last until a wipe, the cursor on activation and the exit code on
 * close. Each test runs in the PlayWindowTest fixture with the shapes kind switched on, and a
 * ScriptedRandom records every random draw so that picks can count the objects drawn. After each
 * event the tests read what the window exposes, such as keyPressed, locationX and locationY, the
 * layer's pixels and listedMessages, to tell whether, where and from which event something was
 * drawn.
 */
#include "play/Bopplet.h"

#include "support/QtPrinting.h"
#include "tests/play/PlayFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using testing_support::Draw;
using testing_support::layerPixel;
using testing_support::listedMessages;
using testing_support::PlayWindowTest;
using testing_support::ScriptedRandom;

namespace {

class BoppletTest : public PlayWindowTest {
protected:
    // The base SetUp runs first so the window exists. Shapes are then switched on because picks
    // relies on each object being one draw of 1..1.
    void SetUp() override {
        PlayWindowTest::SetUp();
        switchOn({&WinPreferences::UIDisplayShapes});
    }

    // How many objects were picked: with shapes alone, each pick is one draw of 1..1.
    static int picks(const ScriptedRandom& script) {
        // Only draws with both bounds equal to 1 count, so a colour draw such as {0, 255} is never
        // taken for a pick.
        return static_cast<int>(
            std::count(script.draws().begin(), script.draws().end(), Draw{1, 1}));
    }

    // Key and mouse events in these tests go to this widget rather than to the window itself.
    static QWidget* canvas() { return play().Canvas1; }
};

} // namespace

TEST_F(BoppletTest, OpensFullScreenWithoutAMenuBarWithItsLegendInTheBottomRightCorner) {
    Bopplet& window = play();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isFullScreen());
    // Full screen means the window covers the whole primary screen.
    EXPECT_EQ(window.geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_FALSE(window.isMenuBarVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Bopplet"));
    // The canvas starts at the window's origin and fills the fixture's drawing area.
    EXPECT_EQ(window.Canvas1->geometry(), QRect(QPoint(0, 0), area()));
    // Opening the window leaves the alien sound as the last one played.
    EXPECT_TRUE(window.lastSound() == catalogue::AlienSound());

    const QLabel& legend = *window.CommandKeys;
    EXPECT_EQ(legend.text(), QStringLiteral("A About\nB Background\nK Keyboard\nR Rotate\nS Sound\n"
                                            "W Wipe\nQ Quit\n,   Preferences"));
    // The legend's text is drawn in light grey.
    EXPECT_EQ(legend.palette().color(QPalette::WindowText), QColor(0xCC, 0xCC, 0xCC));
    // 5 pixels from the right edge and 4 from the bottom, at any size of the window.
    for (const QSize& size : {QSize(), QSize(700, 500), QSize(1000, 900)}) {
        // The first entry is an invalid QSize, so the first pass checks the full-screen layout as
        // it is. Later passes leave full screen and resize. For example, with area() at 700 × 500
        // the legend is expected at (611, 386, 84, 110).
        if (size.isValid()) {
            window.showNormal();
            window.resize(size);
        }
        // The width labels a failure, and the invalid first size prints -1.
        EXPECT_EQ(legend.geometry(),
                  QRect(area().width() - 5 - 84, area().height() - 4 - 110, 84, 110))
            << size.width();
    }
}

// Drawing waits for the release. A press alone leaves the layer blank and takes no draw.
TEST_F(BoppletTest, AKeyDrawsOneObjectOnItsReleaseAndNothingWhileItIsHeld) {
    ScriptedRandom script;
    QTest::keyPress(canvas(), Qt::Key_A);
    EXPECT_EQ(picks(script), 0);
    EXPECT_TRUE(isBlankLayer());
    QTest::keyRelease(canvas(), Qt::Key_A);
    EXPECT_EQ(picks(script), 1);
    EXPECT_FALSE(isBlankLayer());
    EXPECT_EQ(play().keyPressed, QStringLiteral("a"));
    // A key draw has no click point, so both coordinates stay -1.
    EXPECT_EQ(play().locationX, -1);
    EXPECT_EQ(play().locationY, -1);
}

// Autorepeat events, lone modifier keys and releases with no matching press must all draw nothing.
// Only the release of the key really pressed on the canvas draws.
TEST_F(BoppletTest, RepeatsModifiersAndReleasesWithoutTheirPressDrawNothing) {
    ScriptedRandom script;
    QTest::keyPress(canvas(), Qt::Key_A);
    for (int repeat = 0; repeat < 3; ++repeat) {
        // The final true marks the event as autorepeat. While a key is held, repeats arrive as
        // release and press pairs, and none of them may draw.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
        QApplication::sendEvent(canvas(), &release);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
        QApplication::sendEvent(canvas(), &press);
    }
    EXPECT_EQ(picks(script), 0);
    // A full click of Shift, then of Control, draws nothing.
    QTest::keyClick(canvas(), Qt::Key_Shift);
    QTest::keyClick(canvas(), Qt::Key_Control);
    // The press of this key went elsewhere, to a menu shortcut or another window.
    QTest::keyRelease(canvas(), Qt::Key_B);
    EXPECT_EQ(picks(script), 0);
    QTest::keyRelease(canvas(), Qt::Key_A);
    EXPECT_EQ(picks(script), 1);
    // An empty list shows that none of these events reported an error.
    EXPECT_EQ(listedMessages(), QStringList());
}

// A child lets go of keys in any order. The events carry the key codes of the X server, as the
// program meets them there: the press and the release of one key share their code, while its Qt
// key and text follow the modifiers of the moment.
TEST_F(BoppletTest, EveryReleaseOfAKeyPressedHereDrawsOnceWithItsOwnTextInAnyOrderOfTheModifiers) {
    // One native key event: its type, Qt key, native scan code, text and autorepeat flag.
    struct Key {
        QEvent::Type type;
        Qt::Key key;
        quint32 code;
        const char* text = "";
        bool repeated = false;
    };
    // Native scan codes. The cases show that a press and a release are matched by code. In "Shift
    // let go before the 1", the press is Key_Exclam and the release is Key_1, both with code 10,
    // and the one draw takes the release's text "1".
    constexpr quint32 shift = 50;
    constexpr quint32 one = 10;
    constexpr quint32 keyA = 38;
    constexpr quint32 keyS = 39;
    constexpr quint32 capsLock = 66;
    constexpr auto down = QEvent::KeyPress;
    constexpr auto up = QEvent::KeyRelease;
    // Each case lists the events to send and the texts expected to be drawn, in order.
    const struct {
        const char* what;
        std::vector<Key> keys;
        QStringList drawn;
    } cases[] = {
        {"Shift+1 as xdotool types it",
         {{down, Qt::Key_Shift, shift},
          {down, Qt::Key_Exclam, one, "!"},
          {up, Qt::Key_Exclam, one, "!"},
          {up, Qt::Key_Shift, shift}},
         {QStringLiteral("!")}},
        {"Shift let go before the 1",
         {{down, Qt::Key_Shift, shift},
          {down, Qt::Key_Exclam, one, "!"},
          {up, Qt::Key_Shift, shift},
          {up, Qt::Key_1, one, "1"}},
         {QStringLiteral("1")}},
        {"Shift pressed while the 1 is held",
         {{down, Qt::Key_1, one, "1"},
          {down, Qt::Key_Shift, shift},
          {up, Qt::Key_Exclam, one, "!"},
          {up, Qt::Key_Shift, shift}},
         {QStringLiteral("!")}},
        {"two keys overlapping",
         {{down, Qt::Key_A, keyA, "a"},
          {down, Qt::Key_S, keyS, "s"},
          {up, Qt::Key_A, keyA, "a"},
          {up, Qt::Key_S, keyS, "s"}},
         {QStringLiteral("a"), QStringLiteral("s")}},
        {"two keys overlapping Shift, each let go on its own side of it",
         {{down, Qt::Key_A, keyA, "a"},
          {down, Qt::Key_Shift, shift},
          {down, Qt::Key_S, keyS, "S"},
          {up, Qt::Key_A, keyA, "A"},
          {up, Qt::Key_Shift, shift},
          {up, Qt::Key_S, keyS, "s"}},
         {QStringLiteral("A"), QStringLiteral("s")}},
        {"Caps Lock on",
         {{down, Qt::Key_CapsLock, capsLock},
          {up, Qt::Key_CapsLock, capsLock},
          {down, Qt::Key_A, keyA, "A"},
          {up, Qt::Key_A, keyA, "A"}},
         {QStringLiteral("A")}},
        {"a held key that repeats",
         {{down, Qt::Key_A, keyA, "a"},
          {up, Qt::Key_A, keyA, "a", true},
          {down, Qt::Key_A, keyA, "a", true},
          {up, Qt::Key_A, keyA, "a"}},
         {QStringLiteral("a")}},
        {"a release whose press went elsewhere, and a second release",
         {{up, Qt::Key_S, keyS, "s"},
          {down, Qt::Key_A, keyA, "a"},
          {up, Qt::Key_A, keyA, "a"},
          {up, Qt::Key_A, keyA, "a"}},
         {QStringLiteral("a")}},
    };
    // Each case gets a fresh ScriptedRandom so its picks are counted from zero.
    for (const auto& [what, keys, drawn] : cases) {
        ScriptedRandom script;
        QStringList texts;
        for (const Key& key : keys) {
            const int before = picks(script);
            // Modifiers are always NoModifier. Only the scan code, key and text change between
            // events, and the native virtual key and native modifiers are both 0.
            QKeyEvent event(key.type, key.key, Qt::NoModifier, key.code, 0, 0,
                            QString::fromUtf8(key.text), key.repeated);
            QApplication::sendEvent(canvas(), &event);
            // keyPressed is read only after an event that drew, so texts holds one entry per
            // object.
            if (picks(script) > before)
                texts << play().keyPressed;
            // No single event may draw more than once.
            EXPECT_LE(picks(script), before + 1) << what;
        }
        // For example, in the last case the release of S with no press and the second release of A
        // draw nothing, leaving only "a".
        EXPECT_EQ(texts, drawn) << what;
    }
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(BoppletTest, TabAndTheArrowKeysDrawLikeAnyKeyAndTheFocusStays) {
    const struct {
        Qt::Key key;
        QString text;
    } cases[] = {{Qt::Key_Tab, QStringLiteral("\t")},
                 {Qt::Key_Left, QString(QChar(28))},
                 {Qt::Key_Down, QString(QChar(31))},
                 {Qt::Key_F5, QString()}};
    // The window must be active before focus is set, or the check that focus stays on the canvas
    // would mean nothing.
    play().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&play()));
    canvas()->setFocus();
    for (const auto& [key, text] : cases) {
        ScriptedRandom script;
        QTest::keyClick(canvas(), key);
        // Tab, the arrows and F5 each draw once like any other key. F5 draws with empty text.
        EXPECT_EQ(picks(script), 1) << text.toStdString();
        EXPECT_EQ(play().keyPressed, text);
        // Tab must not move focus away from the canvas.
        EXPECT_EQ(QApplication::focusWidget(), canvas());
    }
}

TEST_F(BoppletTest, AClickDrawsAtTheReleasePoint) {
    // An oval of 100 × 100 in red.
    ScriptedRandom script{1, 1, 100, 100, 1, 255, 0, 0, 255, 0, 0, 1};
    // A press alone draws nothing. The object goes where the button is released.
    QTest::mousePress(canvas(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(picks(script), 0);
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_EQ(picks(script), 1);
    // The red oval is at the release point, and the press point stays blank.
    EXPECT_EQ(layerPixel(layer(), 300, 200), QColor(Qt::red));
    EXPECT_TRUE(testing_support::isBlank(layer(), 100, 100));
    // A mouse draw has no key text, and its location is the release point.
    EXPECT_EQ(play().keyPressed, QString());
    EXPECT_EQ(play().locationX, 300);
    EXPECT_EQ(play().locationY, 200);
}

TEST_F(BoppletTest, ObjectsOutliveBackgroundSwitchesHidingAndRepaintsUntilAWipe) {
    // Same red oval as the click test, but a key draw has no click point, so the extra 300 and 200
    // set its random place.
    ScriptedRandom script{1, 1, 100, 100, 1, 255, 0, 0, 255, 0, 0, 300, 200, 1};
    QTest::keyClick(canvas(), Qt::Key_A);
    Bopplet& window = play();
    // Grabbing the whole window captures background, layer and legend together, as shown.
    const auto shown = [&](int x, int y) { return window.grab().toImage().pixelColor(x, y); };
    window.setHasBackColor(true);
    window.setBackColor(Qt::black);
    // After being hidden, showWindow must bring the window back full screen.
    window.hide();
    window.showWindow();
    EXPECT_TRUE(window.isFullScreen());
    // refresh(false) repaints over the black background without clearing the layer, so the oval is
    // still there.
    window.refresh(false);
    EXPECT_EQ(shown(300, 200), QColor(Qt::red));
    EXPECT_EQ(shown(10, 10), QColor(Qt::black));

    // refresh(true) wipes the layer but keeps the background colour and the legend.
    window.refresh(true);
    EXPECT_TRUE(isBlankLayer());
    EXPECT_EQ(shown(300, 200), QColor(Qt::black));
    EXPECT_TRUE(window.CommandKeys->isVisible());

    // Without a colour of its own the play window is white, under its legend too.
    window.setHasBackColor(false);
    window.setBackColor(Qt::white);
    // A point two pixels inside the legend's bottom-right corner, mapped into window coordinates,
    // to check the colour under the legend.
    const QPoint legendCorner = window.CommandKeys->mapTo(
        &window, QPoint(window.CommandKeys->width() - 2, window.CommandKeys->height() - 2));
    EXPECT_EQ(shown(legendCorner.x(), legendCorner.y()), QColor(Qt::white));
    EXPECT_EQ(shown(10, 10), QColor(Qt::white));
}

TEST_F(BoppletTest, BecomingActiveSetsTheOpenHandCursor) {
    play().setCursor(Qt::ArrowCursor);
    play().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&play()));
    // Activation may have come first; a later one must set the cursor again.
    play().setCursor(Qt::ArrowCursor);
    // Sent by hand so that the cursor set by the handler is checked on its own.
    QEvent change(QEvent::ActivationChange);
    QApplication::sendEvent(&play(), &change);
    EXPECT_EQ(play().cursor().shape(), Qt::OpenHandCursor);
}

TEST_F(BoppletTest, ClosingTheWindowQuitsTheProgramWithExitCodeZero) {
    // close() accepts the close, and the fixture records exactly one quit, with code 0.
    EXPECT_TRUE(play().close());
    EXPECT_FALSE(play().isVisible());
    EXPECT_EQ(quitCodes, std::vector<int>{0});
}
