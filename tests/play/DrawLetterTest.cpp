/*
 * Checks Bopplet's DrawLetter: the letter cycle kept in the application's LastLetter, the choice
 * between the typed key and the cycle's letter, and the letter's place and size. The cycle runs
 * through the digit and capital codes and returns into that range from any value. Each drawing is
 * judged by the window's text trace and by where the counter moved.
 */
#include "play/Bopplet.h"

#include "support/QtPrinting.h"
#include "tests/play/PlayFixture.h"

#include <gtest/gtest.h>

#include <vector>

using testing_support::Draw;
using testing_support::Draws;
using testing_support::listedMessages;
using testing_support::PlayWindowTest;
using testing_support::ScriptedRandom;

namespace {

const Draw colour{0, 255};

} // namespace

class DrawLetterTest : public PlayWindowTest {
protected:
    // Draws one letter at a click, so that only the colour is drawn, and answers its text.
    QString drawnLetter(const QString& key) {
        // Cleared first, so a drawing that makes no text reads "(nothing)" rather than the
        // previous letter.
        play().textTrace() = {};
        play().DrawLetter(key, 300, 200);
        return play().textTrace().shape ? play().textTrace().shape->text()
                                        : QStringLiteral("(nothing)");
    }
    // A reference to the application's counter, so a test can set the cycle anywhere and read
    // where it moved.
    std::int32_t& lastLetter() { return m_app.LastLetter; }
};

// Every value from 58 to 65 draws "A" and leaves 66. A value of 91, or any value below 48 or above
// 90, draws "0" and leaves 49. The typed "q" never shows here; the cycle's letter does.
TEST_F(DrawLetterTest, TheCycleRunsThroughTheDigitsAndCapitalsAndComesBackIntoItFromAnyValue) {
    const struct {
        std::int32_t before;
        const char* drawn;
        std::int32_t after;
    } cases[] = {
        {48, "0", 49}, {57, "9", 58}, {58, "A", 66}, {60, "A", 66}, {64, "A", 66},  {65, "A", 66},
        {90, "Z", 91}, {91, "0", 49}, {0, "0", 49},  {47, "0", 49}, {200, "0", 49}, {-5, "0", 49},
    };
    for (const auto& [before, drawn, after] : cases) {
        lastLetter() = before;
        EXPECT_EQ(drawnLetter(QStringLiteral("q")), QString::fromLatin1(drawn)) << before;
        EXPECT_EQ(lastLetter(), after) << before;
    }

    // From a launch: 37 letters run "0" to "9", "A" to "Z" and then "0" again.
    lastLetter() = 48;
    QString letters;
    for (int letter = 0; letter < 37; ++letter)
        letters += drawnLetter(QString());
    // 37 draws from 48 pass 90 ("Z") and wrap back to "0".
    EXPECT_EQ(letters, QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0"));
    EXPECT_EQ(listedMessages(), QStringList());
}

// Starting from 'A', each row moves the counter one on. The click at 67 draws "C" and the "q" with
// actual keys off at 68 draws "D", both spoken in lower case; the last row, at 71, draws "G".
TEST_F(DrawLetterTest, WithActualKeyPressedTheTypedKeyIsShownAndSpokenAsTypedAndTheCycleMovesOn) {
    settings().UIPlaySounds = true;
    const struct {
        bool actualKeys;
        const char* key;
        const char* drawn;
        const char* spoken;
    } cases[] = {
        {true, "q", "q", "q"},
        {true, "Q", "Q", "Q"},
        // A click keeps the cycle's letter, spoken in lower case.
        {true, "", "C", "c"},
        {false, "q", "D", "d"},
        {true, " ", " ", " "},
        {true, "\t", "\t", "\t"},
        {false, "", "G", "g"},
    };
    lastLetter() = 'A';
    for (const auto& [actualKeys, key, drawn, spoken] : cases) {
        settings().UIActualLetters = actualKeys;
        const std::int32_t before = lastLetter();
        EXPECT_EQ(drawnLetter(QString::fromLatin1(key)), QString::fromLatin1(drawn)) << key;
        EXPECT_EQ(play().textTrace().spoken, QString::fromLatin1(spoken)) << key;
        // The cycle moves by one whether the typed key or the cycle's letter was shown.
        EXPECT_EQ(lastLetter(), before + 1) << key;
    }
    // A digit is spoken as it is.
    lastLetter() = '7';
    drawnLetter(QString());
    EXPECT_EQ(play().textTrace().spoken, QStringLiteral("7"));
}

// At a click the letter stands 128 below it, and a click at the left edge keeps x at 0. Turned,
// the turn is drawn first, then the colour, then a place 64 inside each edge. Letters are 256
// points in every row.
TEST_F(DrawLetterTest, TakesItsDrawsInOrderAndStandsLowerAfterAClickOrInsideItsMargins) {
    const QSize size = area();
    const testing_support::TextPlacement cases[] = {
        {"at a click", false, {300, 200}, {10, 20, 30}, {colour, colour, colour}, {300, 328}, 0},
        {"at the left edge", false, {0, 50}, {10, 20, 30}, {colour, colour, colour}, {0, 178}, 0},
        {"turned at a random place",
         true,
         {-1, -1},
         {90, 10, 20, 30, 100, 200},
         {{0, 360}, colour, colour, colour, {64, size.width() - 64}, {64, size.height() - 64}},
         {100, 200},
         90},
    };
    for (const testing_support::TextPlacement& row : cases) {
        const Bopplet::TextTrace* trace = drawPlaced(row, [](QPoint click) {
            play().DrawLetter(QStringLiteral("k"), click.x(), click.y());
        });
        if (!trace)
            continue;
        EXPECT_EQ(trace->shape->textSize(), 256) << row.what;
    }
    EXPECT_FALSE(isBlankLayer());
}
