/*
 * Plans one two-number arithmetic problem from a key press, a preset operator and random draws,
 * then turns it into the texts the play window shows and speaks. planEquation alone fills an
 * Equation; answerText and displayedText only read it, and spokenText works on the displayed text,
 * not on the Equation.
 */
#include "play/EquationPlan.h"

#include "framework/Random.h"
#include "framework/Text.h"

#include <array>
#include <cmath>

namespace play {
namespace {

constexpr QStringView plus = u"+";
constexpr QStringView minus = u"-";
constexpr QStringView times = u"X";
constexpr QStringView dividedBy = u"\u00F7";
// The order of the operators for a drawn one: a scripted draw names a position here.
constexpr QStringView operatorAlphabet = u"+-\u00F7X";
constexpr int largestOperand = 9;
constexpr int quotientDecimals = 2;

bool isText(const QString& text, QStringView wanted) {
    return text.compare(wanted, Qt::CaseInsensitive) == 0;
}

struct KeyOperator {
    QStringView key;
    // Empty when the key itself is shown.
    QStringView shown;
};

// A typed key that matches a row's key yields that row's shown operator; the four operators
// themselves are passed on as typed, so a lowercase "x" stays "x".
constexpr std::array keyOperators = {
    KeyOperator{plus, {}},    KeyOperator{minus, {}},  KeyOperator{dividedBy, {}},
    KeyOperator{times, {}},   KeyOperator{u"=", plus}, KeyOperator{u"/", dividedBy},
    KeyOperator{u"*", times},
};

// The operator that a typed key stands for; empty for any other key.
QString typedOperator(const QString& key) {
    for (const KeyOperator& row : keyOperators) {
        if (isText(key, row.key))
            return row.shown.isEmpty() ? key : row.shown.toString();
    }
    return {};
}

// Only a single ASCII digit counts; "12" or any other character leaves the first number to a draw.
bool isDigit(const QString& key) {
    return key.size() == 1 && key.at(0) >= u'0' && key.at(0) <= u'9';
}

// "##0.##": at most two decimals and no trailing zeros, the point dropped when none is left.
QString quotientText(int first, int second) {
    if (second == 0)
        return first == 0 ? QStringLiteral("0") : QStringLiteral("infinity");
    // QString::number writes the C locale's digits and point whatever the user's settings.
    QString text = QString::number(static_cast<double>(first) / second, 'f', quotientDecimals);
    // With two fixed decimals the text always holds a point, so this loop stops there and never
    // eats whole-number zeros: 9 ÷ 3 gives "3.00", then "3.", then "3"; 0 ÷ 5 gives "0.00" down to
    // "0".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace

Equation planEquation(const QString& key, const QString& op, const framework::Random& random) {
    Equation equation;
    equation.op = op;
    if (op.isEmpty()) {
        const auto position = random.InRange(
            1, static_cast<int>(framework::text::length(operatorAlphabet.toString())));
        equation.op = framework::text::mid(operatorAlphabet.toString(), position, 1);
    }
    // An empty op still costs its operator draw even when a typed operator then replaces it, so
    // the number of draws depends only on op and on whether the key is a digit.
    if (const QString typed = typedOperator(key); !typed.isEmpty())
        equation.op = typed;
    equation.first = isDigit(key) ? key.at(0).digitValue() : random.InRange(0, largestOperand);
    equation.second = random.InRange(0, largestOperand);
    return equation;
}

QString answerText(const Equation& equation) {
    const int first = equation.first;
    const int second = equation.second;
    if (isText(equation.op, plus))
        return QString::number(first + second);
    if (isText(equation.op, minus))
        return QString::number(first - second);
    if (isText(equation.op, times))
        return QString::number(first * second);
    if (isText(equation.op, dividedBy))
        return quotientText(first, second);
    // Any other operator text gives the empty answer, and displayedText then ends in "= ".
    return {};
}

QString displayedText(const Equation& equation, bool withAnswer) {
    return QString::number(equation.first) + u' ' + equation.op + u' ' +
           QString::number(equation.second) + QStringLiteral(" = ") +
           (withAnswer ? answerText(equation) : QStringLiteral("?"));
}

QString spokenText(const QString& displayed) {
    using framework::text::replaceAll;
    QString spoken = replaceAll(displayed, plus.toString(), QStringLiteral("plus"));
    spoken = replaceAll(spoken, minus.toString(), QStringLiteral("minus"));
    spoken = replaceAll(spoken, times.toString(), QStringLiteral("times"));
    return replaceAll(spoken, dividedBy.toString(), QStringLiteral("divided by"));
}

} // namespace play
