// The general text cleaner: whatever the kind and position, the line endings become the
// platform's and a well-formed text stays well formed; each kind removes, keeps or converts what
// it names and nothing else.
#include "FuzzSupport.h"
#include "framework/Text.h"
#include "services/TextCleaner.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <string_view>

namespace text = framework::text;
using fuzzing::check;

namespace {

// Groups the kinds by what is checked: Trim, Keep and RewriteLines are checked line by line in
// checkLines, and the other four over the whole text in checkWholeText.
enum class Effect { RemoveCodes, Convert, Returns, Trim, Keep, RewriteLines, Nothing };

struct Kind {
    std::string_view name;
    Effect effect;
    // The codes removed, the characters converted, or the characters trimmed or kept.
    std::u32string_view characters;
};

// The plain ASCII letters, trimmed by "Letters"; "Non Letters" lists them again after a blank, so
// its kept lines may also hold blanks.
constexpr std::u32string_view letters = U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The input picks a row by index, so the array size must match the rows listed. For a RemoveCodes
// row only the first and last characters count, as the bounds of a code range: "ASCII" covers 0x01
// to 0x7F.
constexpr std::array<Kind, 22> kinds = {{
    {"ASCII Control Characters", Effect::RemoveCodes, U"\x01\x1F"},
    {"ASCII", Effect::RemoveCodes, U"\x01\x7F"},
    {"Bullets to Hyphens", Effect::Convert,
     U"*\u2217\u2013\u2014\u2022\u25CA\u2660\u2663\u2665\u2666"},
    {"Non-breaking Spaces to normal Space", Effect::Convert, U"\u0008\u00A0\u2002\u2003\u2009"},
    {"Returns", Effect::Returns, U""},
    {"Spaces", Effect::Trim, U" "},
    {"Tabs", Effect::Trim, U"\t"},
    {"Periods", Effect::Trim, U"."},
    {"Punctuation", Effect::Trim, U"\u00B1!@#$%^&*()_\u2014+\u00A7={}[]:|;'\\<>?,./\""},
    {"Letters", Effect::Trim, letters},
    {"Numbers", Effect::Trim, U"1234567890"},
    {"Non Letters", Effect::Keep, U" abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"Non Numbers", Effect::Keep, U" -.0123456789"},
    {"Non ASCII", Effect::Keep, U""},
    {"Page Numbers", Effect::RewriteLines, U""},
    {"Value", Effect::RewriteLines, U""},
    {"Email Addresses", Effect::RewriteLines, U""},
    {"Email Addresses with Spaces", Effect::RewriteLines, U""},
    {"Web Addresses", Effect::RewriteLines, U""},
    {"Web Addresses with Spaces", Effect::RewriteLines, U""},
    {"LineFeeds", Effect::Nothing, U""},
    {"Nonsense", Effect::Nothing, U""},
}};
// The empty entry is a position the cleaner does not know; for Returns it must change nothing, and
// so must both "Everything except" entries.
constexpr std::array<std::string_view, 6> positions = {"Leading",
                                                       "Trailing",
                                                       "All",
                                                       "Everything except Email Addresses",
                                                       "Everything except Web Addresses",
                                                       ""};

// "Non ASCII" has no list, so its set is the range 1 to 0x7F instead: a line it keeps may hold 'A'
// but not 'é' (0xE9).
bool belongs(const Kind& kind, char32_t c) {
    if (kind.name == "Non ASCII")
        return c >= 1 && c <= 0x7F;
    return kind.characters.find(c) != std::u32string_view::npos;
}

// For a Keep kind every character of the line must belong, whatever the position. For a Trim kind,
// "All" forbids the set anywhere, "Leading" forbids it at the first character and "Trailing" at
// the last. Other positions and empty lines pass unchecked. With Spaces and Leading, " a" fails
// while "a " passes.
void checkTrimmed(const Kind& kind, std::string_view where, const QString& line) {
    const std::u32string characters = text::codePoints(line);
    const auto inKind = [&kind](char32_t c) { return belongs(kind, c); };
    bool kept = true;
    if (kind.effect == Effect::Keep)
        kept = std::all_of(characters.begin(), characters.end(), inKind);
    else if (where == "All")
        kept = std::none_of(characters.begin(), characters.end(), inKind);
    else if (where == "Leading" && !characters.empty())
        kept = !inKind(characters.front());
    else if (where == "Trailing" && !characters.empty())
        kept = !inKind(characters.back());
    check(kept, "a kind is trimmed from its place or kept alone", {line});
}

// Handles only kinds that are not line based; the fuzz entry sends Trim, Keep and RewriteLines to
// checkLines, so the default branch does nothing for them.
void checkWholeText(const Kind& kind, std::string_view where, const QString& normalised,
                    const QString& cleaned) {
    switch (kind.effect) {
    case Effect::RemoveCodes:
        // The cleaned text may hold no UTF-16 unit between the row's first and last code. A line
        // feed (0x0A) lies in both ranges, so these kinds must leave no line break either.
        check(std::none_of(cleaned.begin(), cleaned.end(),
                           [&kind](QChar c) {
                               return c.unicode() >= kind.characters.front() &&
                                      c.unicode() <= kind.characters.back();
                           }),
              "the ASCII kinds remove their codes", {normalised, cleaned});
        break;
    case Effect::Convert:
        // Both lengths are counted in characters, so the text may neither shrink nor grow, and
        // none of the converted characters may remain.
        check(text::length(cleaned) == text::length(normalised) &&
                  std::none_of(cleaned.begin(), cleaned.end(),
                               [&kind](QChar c) { return belongs(kind, c.unicode()); }),
              "a conversion changes characters one for one", {normalised, cleaned});
        break;
    case Effect::Returns:
        // Only "All", "Leading" and "Trailing" may change the text; every other position, the
        // empty one included, falls to the last branch.
        if (where == "All")
            check(!cleaned.contains(u'\n'), "all line ends go", {normalised, cleaned});
        else if (where == "Leading")
            check(!cleaned.startsWith(u'\n'), "leading empty lines go", {normalised, cleaned});
        else if (where == "Trailing")
            check(!cleaned.endsWith(u'\n'), "trailing empty lines go", {normalised, cleaned});
        else
            check(cleaned == normalised, "an unknown position changes nothing", {normalised});
        break;
    case Effect::Nothing:
        check(cleaned == normalised, "a kind that names nothing changes nothing",
              {normalised, cleaned});
        break;
    default:
        break;
    }
}

// Line-based kinds keep the number of lines: split gives one more piece than there are line feeds,
// so "a\nb\n" with two feeds must give three lines, the last one empty.
void checkLines(const Kind& kind, std::string_view where, const QString& normalised,
                const QString& cleaned) {
    const QStringList lines = cleaned.split(u'\n');
    check(lines.size() == normalised.count(u'\n') + 1, "a line kind keeps the lines",
          {normalised, cleaned});
    // Every line gets the trim or keep check. For "Value", a line must equal what formatNumber
    // writes for the number it parses to.
    for (const QString& line : lines) {
        if (kind.effect == Effect::Trim || kind.effect == Effect::Keep)
            checkTrimmed(kind, where, line);
        // A number too large for a double reads as infinity, which is written "inf".
        if (kind.name == "Value" && line != QStringLiteral("inf") && line != QStringLiteral("-inf"))
            check(text::formatNumber(text::parseNumber(line)) == line,
                  "a value line reads back as itself", {line});
    }
}

} // namespace

// Reads the row, the position, the text and the case switch in that order from one input. Then it
// cleans, checks what must hold for every kind, and finally runs the kind's own checks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InputReader input(data, size);
    const Kind& kind = kinds.at(static_cast<std::size_t>(input.number(0, kinds.size() - 1)));
    const std::string_view where =
        positions.at(static_cast<std::size_t>(input.number(0, positions.size() - 1)));
    const QString value = input.restText();
    // Both words ignore letter case.
    const bool upper = input.switchOn(0);
    const auto word = [upper](std::string_view name) {
        const QString latin = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        return upper ? latin.toUpper() : latin;
    };
    const QString cleaned = commonWE::getRemove(value, word(where), word(kind.name));

    fuzzing::checkWellFormed({value}, cleaned, "cleaning keeps a well-formed text well formed");
    check(!cleaned.contains(u'\r'), "every line ending is the platform's", {value, cleaned});
    // The kind checks compare against this text rather than value, because cleaned never holds a
    // carriage return while value may.
    const QString normalised = text::normaliseLineEndings(value);
    if (kind.effect == Effect::Trim || kind.effect == Effect::Keep ||
        kind.effect == Effect::RewriteLines)
        checkLines(kind, where, normalised, cleaned);
    else
        checkWholeText(kind, where, normalised, cleaned);
    return 0;
}
