#include "services/ExcessRemover.h"

#include "framework/Guard.h"
#include "framework/Text.h"

#include <QStringList>

#include <array>

namespace {

namespace text = framework::text;

struct Closing {
    const char16_t* find;
    const char16_t* replacement;
};

// Applied in this order, each pass once over the whole text.
constexpr std::array<Closing, 17> closingPunctuation = {{
    {u" ,", u","},
    {u" .", u"."},
    {u" :", u":"},
    {u" ;", u";"},
    {u"` ", u"`"},
    {u"\u201C ", u"\u201C"},
    {u" \u201D", u"\u201D"},
    {u" \u2019", u"\u2019"},
    {u"\u2018 ", u"\u2018"},
    {u" !", u"!"},
    {u" )", u")"},
    {u" }", u"}"},
    {u" ]", u"]"},
    {u"$ ", u"$"},
    {u"( ", u"("},
    {u"{ ", u"{"},
    {u"[ ", u"["},
}};

// The search must be the one that replaceAll makes, or a match that it does not replace would
// keep the loop going for ever.
QString withoutRuns(QString result, const QString& what) {
    const QString pair = what + what;
    while (text::find(result, pair) > 0)
        result = text::replaceAll(result, pair, what);
    return result;
}

QString trimmed(QString line, const QString& what) {
    while (!line.isEmpty() && line.startsWith(what, Qt::CaseInsensitive))
        line.remove(0, what.size());
    while (!line.isEmpty() && line.endsWith(what, Qt::CaseInsensitive))
        line.chop(what.size());
    return line;
}

QString tidied(const QString& source, const QString& what) {
    QString result = text::normaliseLineEndings(source);
    // Collapsing runs of nothing would never end.
    if (what.isEmpty())
        return result;
    result = withoutRuns(result, what);
    if (what == text::endOfLine())
        result = trimmed(result, what);
    QStringList lines = result.split(text::endOfLine());
    for (QString& line : lines)
        line = trimmed(line, what);
    result = lines.join(text::endOfLine());
    if (what == QStringLiteral(" ")) {
        for (const Closing& pass : closingPunctuation)
            result = text::replaceAll(result, QString::fromUtf16(pass.find),
                                      QString::fromUtf16(pass.replacement));
    }
    return result;
}

} // namespace

namespace commonWE {

QString getRemoveExcess(const QString& text, const QString& what) {
    return framework::guarded(
        framework::Location::method(QStringLiteral("commonWE"), QStringLiteral("getRemoveExcess")),
        [&] { return tidied(text, what); });
}

} // namespace commonWE
