#include "services/WordWrap.h"

#include "framework/Guard.h"
#include "framework/Text.h"

#include <QStringList>

#include <string>
#include <string_view>

namespace {

namespace text = framework::text;

// A line without any blank that is too long is cut into pieces of width characters.
void appendCutWord(const QString& word, int width, QString& output) {
    const std::u32string characters = text::codePoints(word);
    const std::u32string_view all(characters);
    const auto pieceLength = static_cast<std::size_t>(width);
    for (std::size_t start = 0; start < all.size(); start += pieceLength) {
        output += text::fromCodePoints(all.substr(start, pieceLength));
        output += text::endOfLine();
    }
}

// Places the words greedily. Every blank acts as an empty word, so runs of blanks between words
// on one output line stay whole, while blanks at the start of an output line disappear.
void appendFilledLine(const QStringList& words, int width, QString& output) {
    // The length is kept alongside the line: measuring the line afresh for every word would
    // make a long line take time in proportion to the square of its length.
    QString current;
    qsizetype currentLength = 0;
    for (const QString& word : words) {
        const qsizetype wordLength = text::length(word);
        if (current.isEmpty()) {
            current = word;
            currentLength = wordLength;
        } else if (currentLength + 1 + wordLength <= width) {
            current += u' ';
            current += word;
            currentLength += 1 + wordLength;
        } else {
            output += current;
            output += text::endOfLine();
            current = word;
            currentLength = wordLength;
        }
    }
    output += current;
    output += text::endOfLine();
}

QString wrapped(const QString& source, int width) {
    // Cutting into pieces of fewer than one character would never end.
    if (width < 1)
        return text::normaliseLineEndings(source);
    QString output;
    for (const QString& line : source.split(text::endOfLine())) {
        const QStringList words = line.split(u' ');
        if (words.size() == 1 && text::length(line) > width)
            appendCutWord(line, width, output);
        else
            appendFilledLine(words, width, output);
    }
    output.chop(text::endOfLine().size());
    return output;
}

} // namespace

namespace common {

QString getWrappedLines(const QString& text, int width) {
    return framework::guarded(
        framework::Location::method(QStringLiteral("common"), QStringLiteral("getWrappedLines")),
        [&] { return wrapped(text, width); });
}

} // namespace common
