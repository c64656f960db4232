// framework::text counts characters, so no function may cut a surrogate pair in two, and search,
// field cutting and replace-all must find the same occurrences.
#include "FuzzSupport.h"
#include "framework/Text.h"

#include <QStringList>

#include <cmath>

namespace text = framework::text;
using fuzzing::check;

namespace {

// left(count) and mid(count + 1) must join back into the text, so mid counts from 1. For "abc" and
// count 2, head is "ab" and tail is "c". A negative count starts mid at 1 with an empty head, and
// a count past the length leaves tail empty.
void checkCutting(const QString& value, qsizetype count) {
    const qsizetype length = text::length(value);
    check(text::fromCodePoints(text::codePoints(value)) == value,
          "the characters give the text back", {value});
    check(static_cast<qsizetype>(text::codePoints(value).size()) == length,
          "the length counts the characters", {value});
    const QString head = text::left(value, count);
    const QString tail = text::mid(value, qMax<qsizetype>(count, 0) + 1);
    check(head + tail == value, "left and mid give the text back", {value, head, tail});
    check(text::length(head) + text::length(tail) == length, "left and mid cut between characters",
          {value, head, tail});
    // The requested count is bounded to 0 through the length: -2 asks for none, and 10 on a
    // three-character text takes all three.
    check(text::length(text::right(value, count)) == qBound<qsizetype>(0, count, length),
          "right takes the characters asked for", {value});
    fuzzing::checkWellFormed({value}, head + tail + text::right(value, count),
                             "cutting keeps a well-formed text well formed");
}

// Every occurrence that find reports, one after the other, must be the separators of fields and
// the places that replaceAll replaces.
void checkSearching(const QString& value, const QString& part, const QString& replacement) {
    // find answers a 1-based position, or 0 when the part is absent, and matches without regard to
    // letter case. Each search resumes after the last match, so matches never overlap: "aXbxc"
    // with part "x" finds 2 and 4, giving the fields "a", "b" and "c".
    const qsizetype length = text::length(value);
    const qsizetype partLength = text::length(part);
    const QStringList fields = text::fields(value, part);
    check(text::fieldCount(value, part) == fields.size(), "fieldCount counts the fields");
    // An empty part is settled here, because start would never advance past an empty match.
    if (part.isEmpty()) {
        check(fields == QStringList{value} && text::replaceAll(value, part, replacement) == value &&
                  text::find(value, part) == 0,
              "an empty part finds and changes nothing", {value});
        return;
    }
    QStringList expected;
    qsizetype start = 1;
    for (qsizetype found = text::find(value, part); found > 0;
         found = text::find(value, part, start)) {
        check(found >= start && found + partLength - 1 <= length,
              "find answers a position inside the text", {value, part});
        check(QString::compare(text::mid(value, found, partLength), part, Qt::CaseInsensitive) == 0,
              "find answers where the part stands", {value, part});
        expected << text::mid(value, start, found - start);
        start = found + partLength;
    }
    expected << text::mid(value, start);
    check(fields == expected, "fields cut where find finds", {value, part});
    check(text::replaceAll(value, part, replacement) == expected.join(replacement),
          "replaceAll replaces where find finds", {value, part, replacement});
    for (const QString& field : fields)
        fuzzing::checkWellFormed({value}, field, "a field of a well-formed text is well formed");
}

// Any text must read as some number, never NaN. A finite number must also survive formatting and
// reading back; infinity is left out of that check.
void checkNumbers(const QString& value) {
    const double number = text::parseNumber(value);
    check(!std::isnan(number), "a text reads as a number", {value});
    if (std::isfinite(number))
        check(text::parseNumber(text::formatNumber(number)) == number,
              "a formatted number reads back as itself", {value, text::formatNumber(number)});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InputReader input(data, size);
    const QString part = input.text();
    const QString replacement = input.text();
    // The range -2 to 253 makes negative counts occur, as well as counts longer than short texts.
    const int count = input.number(-2, 253);
    const QString value = input.restText();

    checkCutting(value, count);
    checkSearching(value, part, replacement);
    // Normalising may only shorten the text, as when a CR LF pair becomes one line feed.
    const QString normalised = text::normaliseLineEndings(value);
    check(!normalised.contains(u'\r') && text::length(normalised) <= text::length(value),
          "line endings become line feeds", {value});
    checkNumbers(value);
    return 0;
}
