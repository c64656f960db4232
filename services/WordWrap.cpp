#include "services/WordWrap.h"

#include "framework/Guard.h"
#include "framework/Text.h"

#include <QStringList>

namespace {

namespace text = framework::text;

// A line without any blank that is too long is cut into pieces of width characters.
void appendCutWord(const QString& word, int width, QString& output) {
    const qsizetype length = text::length(word);
    for (qsizetype start = 1; start <= length; start += width) {
        output += text::mid(word, start, width);
        output += text::endOfLine();
    }
}

// Places the words greedily. Every blank acts as an empty word, so runs of blanks between words
// on one output line stay whole, while blanks at the start of an output line disappear.
void appendFilledLine(const QStringList& words, int width, QString& output) {
    QString current;
    for (const QString& word : words) {
        if (current.isEmpty()) {
            current = word;
        } else if (text::length(current) + 1 + text::length(word) <= width) {
            current += u' ';
            current += word;
        } else {
            output += current;
            output += text::endOfLine();
            current = word;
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
