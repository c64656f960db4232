#pragma once

#include <QString>

namespace framework {
class Random;
}

// The arithmetic of the equation kind: a problem of two one-digit numbers, its answer and the
// texts that are drawn and spoken. Comparisons ignore letter case, so a typed "x" multiplies.
namespace play {

struct Equation {
    // As shown: "+", "-", "X" (or a typed "x") and "÷".
    QString op;
    int first = 0;
    int second = 0;
};

// The operator is op, or one drawn from "+-÷X" when op is empty; a typed operator key ("=" for
// "+", "/" for "÷", "*" for "X") wins over it. A typed digit is the first number. The draws come
// in this order: the operator (only for an empty op), the first number (unless typed), the
// second number.
Equation planEquation(const QString& key, const QString& op, const framework::Random& random);

// The result written without grouping and whatever the user's locale: a sum, difference or
// product as a whole number, a quotient with at most two decimals ("3.5", "0.67", "2"); n ÷ 0
// reads "infinity" and 0 ÷ 0 reads "0".
QString answerText(const Equation& equation);

// "3 + 4 = 7", or "3 + 4 = ?" without the answer.
QString displayedText(const Equation& equation, bool withAnswer);

// The displayed text with every operator in words and no blanks added ("3 minus 8 = minus5").
QString spokenText(const QString& displayed);

} // namespace play
