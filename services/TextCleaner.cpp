/*
 * Cleans a text by a kind named in what, at a place named in where, matching both names without
 * regard to letter case. cleaned normalises line endings and then tries the kinds that act on the
 * whole text. Next it tries "Returns", which removes line ends or empty end lines. Last it builds
 * one rule through lineRule, runs it on every line and joins the lines again. A what that names no
 * kind gives back the normalised text unchanged.
 */
#include "services/TextCleaner.h"

#include "framework/Guard.h"
#include "framework/System.h"
#include "framework/Text.h"
#include "services/AddressCleaners.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace {

namespace text = framework::text;

bool is(const QString& word, QStringView name) {
    return QStringView(word).compare(name, Qt::CaseInsensitive) == 0;
}

// Letter case is ignored for the ASCII letters only, so that look-alikes such as the Kelvin
// sign never count as the ASCII letters of a set.
bool belongsTo(std::u32string_view set, char32_t character) {
    // An exact match counts first. Otherwise an ASCII letter is tried in its other case, so "B"
    // belongs to the Letters set even though that set lists only small letters.
    if (set.find(character) != std::u32string_view::npos)
        return true;
    if (character >= U'A' && character <= U'Z')
        return set.find(character - U'A' + U'a') != std::u32string_view::npos;
    if (character >= U'a' && character <= U'z')
        return set.find(character - U'a' + U'A') != std::u32string_view::npos;
    return false;
}

std::optional<std::u32string_view> trimmingSet(const QString& what) {
    struct Kind {
        const char16_t* name;
        std::u32string_view characters;
    };
    static const std::array<Kind, 7> kinds = {{
        {u"Spaces", U" "},
        {u"Tabs", U"\t"},
        {u"LineFeeds", U"\n"},
        {u"Periods", U"."},
        {u"Punctuation", U"\u00B1!@#$%^&*()_\u2014+\u00A7={}[]:|;'\\<>?,./\""},
        {u"Letters", U"abcdefghijklmnopqrstuvwxyz"},
        {u"Numbers", U"1234567890"},
    }};
    for (const Kind& kind : kinds)
        if (is(what, kind.name))
            return kind.characters;
    return std::nullopt;
}

std::u32string asciiCharacters() {
    std::u32string characters;
    // Codes 1 to 127. As the keep set for "Non ASCII" it removes every character above 127, and
    // the NUL character too.
    for (char32_t code = 1; code <= 0x7F; ++code)
        characters += code;
    return characters;
}

std::optional<std::u32string> keepSet(const QString& what) {
    // Each set lists the characters that are kept, and keptLine removes all others, so "Non
    // Letters" keeps the letters and the space.
    if (is(what, u"Non Letters"))
        return U"abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (is(what, u"Non Numbers"))
        return U" -.0123456789";
    if (is(what, u"Non ASCII"))
        return asciiCharacters();
    return std::nullopt;
}

QString withoutCodes(const QString& source, char16_t first, char16_t last) {
    QString result;
    result.reserve(source.size());
    // Compares by UTF-16 unit with both bounds included. A surrogate unit never falls in the ASCII
    // ranges used here, so a surrogate pair stays whole.
    for (const QChar c : source)
        if (c.unicode() < first || c.unicode() > last)
            result += c;
    return result;
}

QString replacedEach(QString source, std::u16string_view characters, const QString& by) {
    // The replacement text is never among the characters it replaces, so the order of the
    // replacements does not change the result.
    for (const char16_t c : characters)
        source = text::replaceAll(source, QString(QChar(c)), by);
    return source;
}

// The kinds that act on the whole text at once and never cut it into lines.
std::optional<QString> cleanedWholeText(const QString& normalised, const QString& what) {
    // This range includes the line feed, so this kind also joins all lines into one.
    if (is(what, u"ASCII Control Characters"))
        return withoutCodes(normalised, 0x01, 0x1F);
    if (is(what, u"ASCII"))
        return withoutCodes(normalised, 0x01, 0x7F);
    if (is(what, u"Bullets to Hyphens"))
        return replacedEach(normalised, u"*\u2217\u2013\u2014\u2022\u25CA\u2660\u2663\u2665\u2666",
                            QStringLiteral("-"));
    if (is(what, u"Non-breaking Spaces to normal Space"))
        return replacedEach(normalised, u"\u0008\u00A0\u2002\u2003\u2009", QStringLiteral(" "));
    return std::nullopt;
}

// Empty lines at one end are dropped, but one line always remains.
QStringList withoutEmptyEnds(QStringList lines, const QString& where) {
    if (is(where, u"Leading")) {
        // The size test keeps one line, so a text of empty lines only becomes a single empty line.
        while (lines.size() >= 2 && lines.first().isEmpty())
            lines.removeFirst();
    } else if (is(where, u"Trailing")) {
        while (lines.size() >= 2 && lines.last().isEmpty())
            lines.removeLast();
    }
    return lines;
}

QString trimmedLine(const QString& line, const QString& where, std::u32string_view set) {
    std::u32string characters = text::codePoints(line);
    const auto inSet = [set](char32_t c) { return belongsTo(set, c); };
    if (is(where, u"Leading")) {
        characters.erase(characters.begin(),
                         std::find_if_not(characters.begin(), characters.end(), inSet));
    } else if (is(where, u"Trailing")) {
        // The reverse search stops at the last character outside the set, and base() points just
        // after it. So "..ab.." trimmed of Periods at the end becomes "..ab".
        characters.erase(std::find_if_not(characters.rbegin(), characters.rend(), inSet).base(),
                         characters.end());
    } else if (is(where, u"All")) {
        std::erase_if(characters, inSet);
    } else {
        // A where that is none of the three leaves the line as it is.
        return line;
    }
    return text::fromCodePoints(characters);
}

QString keptLine(const QString& line, std::u32string_view keep) {
    std::u32string characters = text::codePoints(line);
    // Every code point outside the keep set goes, so "Non Numbers" turns "£1,234.5" into "1234.5".
    std::erase_if(characters, [keep](char32_t c) { return !belongsTo(keep, c); });
    return text::fromCodePoints(characters);
}

bool isPageNumber(const QString& line) {
    static const QStringList romanNumbers =
        QStringLiteral(
            "i,ii,iii,iiii,iv,v,vi,,vii,viii,ix,x,xi,xii,xiii,xiii,xiv,xv,xvi,xvii,xviii,xiv,xiiii,"
            "ixx,xx")
            .split(u',');
    // A line counts as a page number when it matches one of the listed numerals, or when it reads
    // the same after being parsed, rounded down and formatted again.
    for (const QString& roman : romanNumbers)
        if (is(line, roman))
            return true;
    return is(line, text::formatNumber(std::floor(text::parseNumber(line))));
}

using LineRule = std::function<QString(const QString& line)>;

std::optional<LineRule> addressRule(const QString& where, const QString& what) {
    using services::AddressAction;
    const bool email = is(what, u"Email Addresses") || is(what, u"Email Addresses with Spaces");
    const bool web = is(what, u"Web Addresses") || is(what, u"Web Addresses with Spaces");
    if (!email && !web)
        return std::nullopt;
    // Keeping only addresses takes precedence over the spaces form. For example, "Web Addresses
    // with Spaces" with where "Everything except Web Addresses" keeps the addresses.
    const bool keepOnly = is(where, email ? u"Everything except Email Addresses"
                                          : u"Everything except Web Addresses");
    const bool withSpaces = what.endsWith(QStringLiteral(" with Spaces"), Qt::CaseInsensitive);
    const AddressAction action = keepOnly     ? AddressAction::KeepOnlyAddresses
                                 : withSpaces ? AddressAction::OverwriteWithSpaces
                                              : AddressAction::Remove;
    if (email)
        return [cleaner = services::EmailAddressCleaner(action)](const QString& line) mutable {
            return cleaner.cleanLine(line);
        };
    return [cleaner = services::WebAddressCleaner(action)](const QString& line) mutable {
        return cleaner.cleanLine(line);
    };
}

// The rule that rewrites each line for what, or none when what is no line kind.
std::optional<LineRule> lineRule(const QString& where, const QString& what) {
    if (std::optional<LineRule> rule = addressRule(where, what))
        return rule;
    if (const std::optional<std::u32string_view> set = trimmingSet(what))
        return [where, set = *set](const QString& line) { return trimmedLine(line, where, set); };
    if (std::optional<std::u32string> keep = keepSet(what))
        return [keep = std::move(*keep)](const QString& line) { return keptLine(line, keep); };
    if (is(what, u"Page Numbers"))
        return [](const QString& line) { return isPageNumber(line) ? QString() : line; };
    if (is(what, u"Value"))
        return [](const QString& line) { return text::formatNumber(text::parseNumber(line)); };
    return std::nullopt;
}

QString cleaned(const QString& source, const QString& where, const QString& what) {
    // Normalising first lets every later split and join use the single line end from
    // text::endOfLine.
    const QString normalised = text::normaliseLineEndings(source);
    if (std::optional<QString> whole = cleanedWholeText(normalised, what))
        return *whole;
    if (is(what, u"Returns")) {
        // "All" joins the lines into one. "Leading" and "Trailing" drop empty lines at that end,
        // and any other where splits and rejoins the text without changing it.
        if (is(where, u"All"))
            return text::replaceAll(normalised, text::endOfLine(), QString());
        return withoutEmptyEnds(normalised.split(text::endOfLine()), where).join(text::endOfLine());
    }
    std::optional<LineRule> rule = lineRule(where, what);
    if (!rule)
        return normalised;
    QStringList lines = normalised.split(text::endOfLine());
    for (QString& line : lines) {
        line = (*rule)(line);
        framework::yieldToBackgroundTasks();
    }
    return lines.join(text::endOfLine());
}

} // namespace

namespace commonWE {

QString getRemove(const QString& text, const QString& where, const QString& what) {
    return framework::guarded(
        framework::Location::method(QStringLiteral("commonWE"), QStringLiteral("getRemove")),
        [&] { return cleaned(text, where, what); });
}

} // namespace commonWE
