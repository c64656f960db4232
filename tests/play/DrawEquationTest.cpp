/*
 * Checks Bopplet's DrawEquation against scripted random numbers. It covers how a typed key and a
 * given operator decide the operator and the first number, and which draws are taken and in what
 * order. It also checks the shown and spoken text of the problem and its answer, and where the
 * text stands. Each case scripts the numbers with ScriptedRandom, calls DrawEquation on the shared
 * play window, then reads the trace the window keeps of its last text object.
 */
#include "play/Bopplet.h"

#include "support/QtPrinting.h"
#include "tests/play/PlayFixture.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <vector>

using testing_support::Draw;
using testing_support::Draws;
using testing_support::listedMessages;
using testing_support::PlayWindowTest;
using testing_support::ScriptedRandom;

namespace {

using namespace Qt::Literals::StringLiterals;

// Each colour channel is one draw from 0 to 255; at a click the three channel draws end the
// equation's draws.
const Draw colour{0, 255};
// With no operator given, one is drawn from 1 to 4: the empty-operator cases show 1 gives "+", 2
// "-", 3 the division sign and 4 "X".
const Draw operatorDraw{1, 4};
// Each drawn operand lies from 0 to 9, so answers run from 0 - 9 = -9 up to 9 X 9 = 81.
const Draw operandDraw{0, 9};
// The division sign, as it is passed in and shown.
const QString divide = QStringLiteral("\u00F7");

} // namespace

class DrawEquationTest : public PlayWindowTest {
protected:
    // The base set-up switches sounds off; they go back on so that each drawing leaves its spoken
    // form in the trace.
    void SetUp() override {
        PlayWindowTest::SetUp();
        settings().UIPlaySounds = true;
    }
};

// Every row of the operand table with every operator, drawn at a click so that the draws end
// with the colour.
TEST_F(DrawEquationTest, TheTypedKeyAndTheOperatorMakeTheProblemWithItsAnswerShownAndSpoken) {
    // At a click neither a place nor a turn is drawn, so the colour's three draws follow the
    // operands'.
    const Draws colours = {colour, colour, colour};
    const Draws bothOperands = Draws{operandDraw, operandDraw} + colours;
    // One row: the typed key, the operator passed in, the numbers scripted in draw order, the
    // draws expected with their ranges, and the text shown and spoken.
    const struct {
        const char* key;
        QString op;
        std::vector<int> numbers;
        Draws draws;
        QString shown;
        QString spoken;
    } cases[] = {
        {"", u"+"_qs, {4, 5}, bothOperands, u"4 + 5 = 9"_qs, u"4 plus 5 = 9"_qs},
        {"", u"-"_qs, {3, 8}, bothOperands, u"3 - 8 = -5"_qs, u"3 minus 8 = minus5"_qs},
        {"", u"-"_qs, {9, 0}, bothOperands, u"9 - 0 = 9"_qs, u"9 minus 0 = 9"_qs},
        {"", u"X"_qs, {9, 9}, bothOperands, u"9 X 9 = 81"_qs, u"9 times 9 = 81"_qs},
        {"", divide, {7, 2}, bothOperands, u"7 ÷ 2 = 3.5"_qs, u"7 divided by 2 = 3.5"_qs},
        {"", divide, {8, 4}, bothOperands, u"8 ÷ 4 = 2"_qs, u"8 divided by 4 = 2"_qs},
        {"", divide, {2, 3}, bothOperands, u"2 ÷ 3 = 0.67"_qs, u"2 divided by 3 = 0.67"_qs},
        {"", divide, {1, 3}, bothOperands, u"1 ÷ 3 = 0.33"_qs, u"1 divided by 3 = 0.33"_qs},
        {"", divide, {9, 7}, bothOperands, u"9 ÷ 7 = 1.29"_qs, u"9 divided by 7 = 1.29"_qs},
        {"", divide, {0, 5}, bothOperands, u"0 ÷ 5 = 0"_qs, u"0 divided by 5 = 0"_qs},
        {"", divide, {5, 0}, bothOperands, u"5 ÷ 0 = infinity"_qs, u"5 divided by 0 = infinity"_qs},
        {"", divide, {0, 0}, bothOperands, u"0 ÷ 0 = 0"_qs, u"0 divided by 0 = 0"_qs},
        // An empty operator is drawn first, from "+-÷X".
        {"",
         u""_qs,
         {1, 2, 3},
         Draws{operatorDraw} + bothOperands,
         u"2 + 3 = 5"_qs,
         u"2 plus 3 = 5"_qs},
        {"",
         u""_qs,
         {2, 2, 3},
         Draws{operatorDraw} + bothOperands,
         u"2 - 3 = -1"_qs,
         u"2 minus 3 = minus1"_qs},
        {"",
         u""_qs,
         {3, 6, 3},
         Draws{operatorDraw} + bothOperands,
         u"6 ÷ 3 = 2"_qs,
         u"6 divided by 3 = 2"_qs},
        {"",
         u""_qs,
         {4, 2, 3},
         Draws{operatorDraw} + bothOperands,
         u"2 X 3 = 6"_qs,
         u"2 times 3 = 6"_qs},
        // A typed operator wins over the one given, also over a drawn one.
        {"+", u"X"_qs, {1, 2}, bothOperands, u"1 + 2 = 3"_qs, u"1 plus 2 = 3"_qs},
        {"-", u"+"_qs, {1, 2}, bothOperands, u"1 - 2 = -1"_qs, u"1 minus 2 = minus1"_qs},
        {"÷", u"+"_qs, {3, 2}, bothOperands, u"3 ÷ 2 = 1.5"_qs, u"3 divided by 2 = 1.5"_qs},
        {"X", u"+"_qs, {3, 2}, bothOperands, u"3 X 2 = 6"_qs, u"3 times 2 = 6"_qs},
        {"x", u"+"_qs, {3, 2}, bothOperands, u"3 x 2 = 6"_qs, u"3 times 2 = 6"_qs},
        {"x",
         u""_qs,
         {1, 3, 2},
         Draws{operatorDraw} + bothOperands,
         u"3 x 2 = 6"_qs,
         u"3 times 2 = 6"_qs},
        {"=", u"X"_qs, {3, 2}, bothOperands, u"3 + 2 = 5"_qs, u"3 plus 2 = 5"_qs},
        {"/", u"+"_qs, {9, 2}, bothOperands, u"9 ÷ 2 = 4.5"_qs, u"9 divided by 2 = 4.5"_qs},
        {"*", u"+"_qs, {3, 2}, bothOperands, u"3 X 2 = 6"_qs, u"3 times 2 = 6"_qs},
        // A typed digit is the first number; only the second is drawn.
        {"7", u"-"_qs, {4}, Draws{operandDraw} + colours, u"7 - 4 = 3"_qs, u"7 minus 4 = 3"_qs},
        {"0",
         u""_qs,
         {4, 4},
         Draws{operatorDraw, operandDraw} + colours,
         u"0 X 4 = 0"_qs,
         u"0 times 4 = 0"_qs},
        {"9",
         divide,
         {0},
         Draws{operandDraw} + colours,
         u"9 ÷ 0 = infinity"_qs,
         u"9 divided by 0 = infinity"_qs},
        // Any other key, or a click: both numbers drawn, the operator given.
        {"a", u"+"_qs, {1, 1}, bothOperands, u"1 + 1 = 2"_qs, u"1 plus 1 = 2"_qs},
        {" ", u"-"_qs, {1, 1}, bothOperands, u"1 - 1 = 0"_qs, u"1 minus 1 = 0"_qs},
        {"77", u"X"_qs, {1, 1}, bothOperands, u"1 X 1 = 1"_qs, u"1 times 1 = 1"_qs},
    };
    // All rows share one play window, and only the trace of the latest drawing is read.
    for (const auto& [key, op, numbers, draws, shown, spoken] : cases) {
        // Names the row by key, operator and shown text in any failure, since the rows are
        // otherwise alike.
        SCOPED_TRACE(std::string(key) + " " + op.toStdString() + " → " + shown.toStdString());
        // While script lives, the draws answer its numbers in order and are recorded with their
        // ranges; {3, 6, 3} with no operator draws the division sign, then 6 and 3, showing 6 ÷ 3
        // = 2.
        ScriptedRandom script(numbers);
        play().DrawEquation(QString::fromUtf8(key), 300, 200, op);
        // Compares the count and the ranges of the draws, so a digit key that still drew a first
        // operand fails here.
        EXPECT_EQ(script.draws(), draws);
        const Bopplet::TextTrace& trace = play().textTrace();
        // Stops the test when no text was drawn, since the next lines dereference the shape.
        ASSERT_TRUE(trace.shape);
        EXPECT_EQ(trace.shape->text(), shown);
        // The spoken form joins "minus" to a negative answer's digits, as in 3 - 8 spoken
        // "minus5".
        EXPECT_EQ(trace.spoken, spoken);
    }
    // No row may leave a listed message.
    EXPECT_EQ(listedMessages(), QStringList());
}

// With answers hidden, the scripted 6 and 7 still make the problem, and "?" is shown and spoken
// where 42 would be.
TEST_F(DrawEquationTest, WithoutAnswersAQuestionMarkStandsInTheAnswersPlace) {
    settings().UIDisplayEquationsAnswers = false;
    ScriptedRandom script{6, 7};
    play().DrawEquation(QString(), 300, 200, QStringLiteral("X"));
    EXPECT_EQ(play().textTrace().shape->text(), QStringLiteral("6 X 7 = ?"));
    EXPECT_EQ(play().textTrace().spoken, QStringLiteral("6 times 7 = ?"));
}

// A German default locale would write 3.5 as 3,5; the equation keeps the point whatever the
// default is.
TEST_F(DrawEquationTest, TheUsersLocaleChangesNoNumber) {
    // Kept so the default locale can be put back for later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ScriptedRandom script{7, 2};
    play().DrawEquation(QString(), 300, 200, divide);
    // Put back before the checks, so a failing check still leaves the default as it was.
    QLocale::setDefault(before);
    EXPECT_EQ(play().textTrace().shape->text(), QStringLiteral("7 ÷ 2 = 3.5"));
}

// At a click "+" is given, so only operands and colour are drawn and the text stands 36 below the
// click. With turning on and no operator, the order is operator, operands, a turn from 0 to 360,
// the colour, then a place 36 inside each edge.
TEST_F(DrawEquationTest, TakesItsDrawsInOrderAndStandsLowerAfterAClickOrInsideItsMargins) {
    // drawPlaced expects nothing spoken, so sounds go off again.
    settings().UIPlaySounds = false;
    // The play area's size bounds the drawn place, 36 in from each side.
    const QSize size = area();
    const testing_support::TextPlacement cases[] = {
        {"at a click",
         false,
         {300, 200},
         {1, 2, 10, 20, 30},
         {operandDraw, operandDraw, colour, colour, colour},
         {300, 236},
         0},
        {"turned at a random place",
         true,
         {-1, -1},
         {1, 1, 2, 45, 10, 20, 30, 100, 200},
         {operatorDraw,
          operandDraw,
          operandDraw,
          {0, 360},
          colour,
          colour,
          colour,
          {36, size.width() - 36},
          {36, size.height() - 36}},
         {100, 200},
         45},
    };
    for (const testing_support::TextPlacement& row : cases) {
        // The key "a" is neither a digit nor an operator, so both operands are drawn; with turning
        // on the operator is left empty and is drawn too.
        const Bopplet::TextTrace* trace = drawPlaced(row, [&row](QPoint click) {
            play().DrawEquation(QStringLiteral("a"), click.x(), click.y(),
                                row.rotate ? QString() : QStringLiteral("+"));
        });
        // drawPlaced has already failed the row when no text was drawn; skipping avoids a null
        // dereference.
        if (!trace)
            continue;
        // The operands come from the scripted 1 and 2, and in the turned row the first 1 picks
        // "+", so both rows show 1 + 2 = 3.
        EXPECT_EQ(trace->shape->text(), QStringLiteral("1 + 2 = 3")) << row.what;
        // Equations are drawn at 72 points here.
        EXPECT_EQ(trace->shape->textSize(), 72) << row.what;
    }
    // After both rows something must be inked on the layer.
    EXPECT_FALSE(isBlankLayer());
}
