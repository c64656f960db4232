#include "morse/MorseConverter.h"

#include "framework/Guard.h"
#include "framework/Text.h"
#include "morse/MorseTables.h"
#include "services/ExcessRemover.h"
#include "services/TextCleaner.h"

#include <optional>

namespace {

namespace text = framework::text;

// Working markers that exist only during one call: the brackets keep each inserted code apart
// from its neighbours until the final spacing is chosen, and the word marker stands for a word
// gap in both directions. They are not protected: the same characters in the text take part.
constexpr char16_t codeOpen[] = u"\u2039";
constexpr char16_t codeClose[] = u"\u203A";
constexpr char16_t wordMarker[] = u"\u00AB\u00BB";
constexpr char16_t dot[] = u"\u2022";
constexpr char16_t dash[] = u"\u2014";

const QString blank = QStringLiteral(" ");

QString replaced(const QString& source, const QString& search, const QString& replacement) {
    return text::replaceAll(source, search, replacement);
}

QString spaces(int count) {
    return QString(count, u' ');
}

QString morseText(std::string_view code) {
    QString result;
    for (const char symbol : code) {
        if (symbol == '.')
            result += QString::fromUtf16(dot);
        else if (symbol == '-')
            result += QString::fromUtf16(dash);
        else
            result += QChar::fromLatin1(symbol);
    }
    return result;
}

std::optional<morse::MorseTable> tableNamed(const QString& alphabet) {
    for (const morse::MorseTable& table : morse::morseTables()) {
        const QString name =
            QString::fromLatin1(table.name.data(), static_cast<qsizetype>(table.name.size()));
        if (QString::compare(alphabet, name, Qt::CaseInsensitive) == 0)
            return table;
    }
    return std::nullopt;
}

// Every row makes one replace-all pass; since matching ignores case, a small letter is encoded
// by the row of its capital.
QString encoded(QString s, const std::optional<morse::MorseTable>& table) {
    const QString open = QString::fromUtf16(codeOpen);
    const QString close = QString::fromUtf16(codeClose);
    const QString word = QString::fromUtf16(wordMarker);
    s = commonWE::getRemoveExcess(s, blank);
    s = replaced(s, blank, word);
    if (table)
        for (const morse::MorseRow& row : table->rows)
            s = replaced(s, text::character(row.character), open + morseText(row.code) + close);
    s = replaced(s, open, QString());
    s = replaced(s, close + word, spaces(7));
    s = replaced(s, close, spaces(3));
    s = replaced(s, word, spaces(7));
    return commonWE::getRemove(s, QStringLiteral("Trailing"), QStringLiteral("Spaces"));
}

// Each code group gets a blank on either side that no neighbouring group shares, so that one
// pass per row finds every occurrence of its code.
QString decoded(QString s, const std::optional<morse::MorseTable>& table) {
    const QString word = QString::fromUtf16(wordMarker);
    s = replaced(s, spaces(7), blank + word + blank);
    s = blank + s + blank;
    s = replaced(s, blank, spaces(2));
    s = replaced(s, text::endOfLine(), blank + text::endOfLine() + blank);
    if (table)
        for (const morse::MorseRow& row : table->rows)
            s = replaced(s, blank + morseText(row.code) + blank,
                         blank + text::character(row.character) + blank);
    s = replaced(s, blank, QString());
    s = replaced(s, word, blank);
    return commonWE::getRemoveExcess(s, blank);
}

QString converted(const QString& source, const QString& alphabet, bool toMorse) {
    QString s = text::normaliseLineEndings(source);
    s = replaced(s, QStringLiteral("\t"), blank);
    const std::optional<morse::MorseTable> table = tableNamed(alphabet);
    return toMorse ? encoded(s, table) : decoded(s, table);
}

} // namespace

namespace common {

QString getMorseCode(const QString& text, const QString& alphabet, bool toMorse) {
    return framework::guarded(
        framework::Location::method(QStringLiteral("common"), QStringLiteral("getMorseCode")),
        [&] { return converted(text, alphabet, toMorse); });
}

} // namespace common
