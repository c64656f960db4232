#include "framework/Text.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace framework::text {
namespace {

bool isPairAt(const QString& text, qsizetype unit) {
    return unit + 1 < text.size() && text.at(unit).isHighSurrogate() &&
           text.at(unit + 1).isLowSurrogate();
}

// The UTF-16 index at which the character with the 0-based index characterIndex begins, or the
// text's size when the text has fewer characters.
qsizetype unitIndexOf(const QString& text, qsizetype characterIndex) {
    qsizetype unit = 0;
    for (qsizetype seen = 0; seen < characterIndex && unit < text.size(); ++seen)
        unit += isPairAt(text, unit) ? 2 : 1;
    return unit;
}

qsizetype characterCountBefore(const QString& text, qsizetype unitIndex) {
    qsizetype count = 0;
    for (qsizetype unit = 0; unit < unitIndex; ++count)
        unit += isPairAt(text, unit) ? 2 : 1;
    return count;
}

// True unless unit falls between the two halves of a surrogate pair.
bool isCharacterBoundary(const QString& text, qsizetype unit) {
    return unit <= 0 || unit >= text.size() || !isPairAt(text, unit - 1);
}

// The UTF-16 index of the first occurrence of part at or after the unit from, ignoring case, that
// begins and ends between characters; -1 when there is none. Qt alone would also match a part
// that begins or ends with a lone surrogate against half of a pair. Case folding keeps the number
// of units, so an occurrence is as long as the part.
qsizetype indexOfWhole(const QString& text, const QString& part, qsizetype from) {
    for (qsizetype unit = text.indexOf(part, from, Qt::CaseInsensitive); unit >= 0;
         unit = text.indexOf(part, unit + 1, Qt::CaseInsensitive)) {
        if (isCharacterBoundary(text, unit) && isCharacterBoundary(text, unit + part.size()))
            return unit;
    }
    return -1;
}

// Calls piece for every stretch of text between occurrences of separator, from left to right.
template <class Piece>
void forEachPiece(const QString& text, const QString& separator, Piece&& piece) {
    qsizetype start = 0;
    for (qsizetype found = indexOfWhole(text, separator, 0); found >= 0;
         found = indexOfWhole(text, separator, start)) {
        piece(QStringView(text).mid(start, found - start));
        start = found + separator.size();
    }
    piece(QStringView(text).mid(start));
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Appends the run of ASCII digits at position to number and answers how many there were.
qsizetype takeDigits(const QString& text, qsizetype& position, std::string& number) {
    const qsizetype start = position;
    while (position < text.size() && isDigit(text.at(position)))
        number += static_cast<char>(text.at(position++).unicode());
    return position - start;
}

// The longest leading number of text from position on, in the form from_chars reads; empty when
// the text holds no digit there.
std::string leadingNumber(const QString& text, qsizetype position) {
    std::string number;
    if (position < text.size() && (text.at(position) == u'+' || text.at(position) == u'-')) {
        if (text.at(position) == u'-')
            number += '-';
        ++position;
    }
    qsizetype digits = takeDigits(text, position, number);
    if (position < text.size() && text.at(position) == u'.') {
        number += '.';
        ++position;
        digits += takeDigits(text, position, number);
    }
    if (digits == 0)
        return {};
    if (position < text.size() && (text.at(position) == u'e' || text.at(position) == u'E')) {
        std::string exponent = "e";
        qsizetype after = position + 1;
        if (after < text.size() && (text.at(after) == u'+' || text.at(after) == u'-'))
            exponent += static_cast<char>(text.at(after++).unicode());
        if (takeDigits(text, after, exponent) > 0)
            number += exponent;
    }
    return number;
}

} // namespace

QString endOfLine() {
    return QStringLiteral("\n");
}

QString normaliseLineEndings(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype unit = 0; unit < text.size(); ++unit) {
        const QChar c = text.at(unit);
        if (c == u'\r') {
            if (unit + 1 < text.size() && text.at(unit + 1) == u'\n')
                ++unit;
            result += endOfLine();
        } else if (c == u'\n') {
            result += endOfLine();
        } else {
            result += c;
        }
    }
    return result;
}

qsizetype length(const QString& text) {
    return characterCountBefore(text, text.size());
}

QString left(const QString& text, qsizetype count) {
    if (count <= 0)
        return {};
    return text.left(unitIndexOf(text, count));
}

QString right(const QString& text, qsizetype count) {
    if (count <= 0)
        return {};
    const qsizetype total = length(text);
    if (count >= total)
        return text;
    return text.mid(unitIndexOf(text, total - count));
}

QString mid(const QString& text, qsizetype start, qsizetype count) {
    const qsizetype from = unitIndexOf(text, qMax<qsizetype>(start, 1) - 1);
    if (count < 0)
        return text.mid(from);
    const QString rest = text.mid(from);
    return rest.left(unitIndexOf(rest, count));
}

qsizetype find(const QString& text, const QString& part, qsizetype start) {
    if (part.isEmpty())
        return 0;
    const qsizetype from = unitIndexOf(text, qMax<qsizetype>(start, 1) - 1);
    const qsizetype unit = indexOfWhole(text, part, from);
    return unit < 0 ? 0 : characterCountBefore(text, unit) + 1;
}

QString replaceAll(const QString& text, const QString& search, const QString& replacement) {
    if (search.isEmpty())
        return text;
    QString result;
    bool first = true;
    forEachPiece(text, search, [&](QStringView piece) {
        if (!first)
            result += replacement;
        result += piece;
        first = false;
    });
    return result;
}

QStringList fields(const QString& text, const QString& separator) {
    if (separator.isEmpty())
        return {text};
    QStringList result;
    forEachPiece(text, separator, [&result](QStringView piece) { result << piece.toString(); });
    return result;
}

qsizetype fieldCount(const QString& text, const QString& separator) {
    return fields(text, separator).size();
}

QString field(const QString& text, const QString& separator, qsizetype n) {
    const QStringList all = fields(text, separator);
    if (n < 1 || n > all.size())
        return {};
    return all.at(n - 1);
}

std::u32string codePoints(const QString& text) {
    std::u32string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype unit = 0; unit < text.size(); ++unit) {
        if (isPairAt(text, unit)) {
            result += QChar::surrogateToUcs4(text.at(unit), text.at(unit + 1));
            ++unit;
        } else {
            result += text.at(unit).unicode();
        }
    }
    return result;
}

QString fromCodePoints(std::u32string_view characters) {
    QString result;
    result.reserve(static_cast<qsizetype>(characters.size()));
    for (const char32_t c : characters)
        result += character(c);
    return result;
}

QString character(char32_t codePoint) {
    if (codePoint > 0x10FFFF)
        return QString(QChar::ReplacementCharacter);
    if (QChar::requiresSurrogates(codePoint)) {
        const QChar pair[2] = {QChar(QChar::highSurrogate(codePoint)),
                               QChar(QChar::lowSurrogate(codePoint))};
        return QString(pair, 2);
    }
    return QString(QChar(static_cast<char16_t>(codePoint)));
}

QString formatNumber(double value) {
    // Below this size every whole double is exact and prints without an exponent.
    constexpr double largestPlainWholeNumber = 1e15;
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0.0)
        return QStringLiteral("0");
    if (std::floor(value) == value && std::fabs(value) < largestPlainWholeNumber)
        return QString::number(value, 'f', 0);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double parseNumber(const QString& text) {
    qsizetype position = 0;
    while (position < text.size() && (text.at(position) == u' ' || text.at(position) == u'\t'))
        ++position;
    const std::string number = leadingNumber(text, position);
    if (number.empty())
        return 0.0;
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // A negative exponent underflowed towards zero; anything else overflowed.
        if (number.find("e-") != std::string::npos)
            return 0.0;
        return number.front() == '-' ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    }
    return value;
}

} // namespace framework::text
