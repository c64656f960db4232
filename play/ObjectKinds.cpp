/*
 * Turns the preferences window's settings into the kinds of object a draw may pick, and makes the
 * random picks among them. kindRows pairs each kind code with a test of the live settings.
 * enabledKinds joins the codes that pass into a tab-separated list for pickKind, and
 * anyTextKindEnabled scans the same rows. pickTestament and pickOperator share pickChoice, which
 * reads on/off settings through member pointers.
 */
#include "play/ObjectKinds.h"

#include "framework/Random.h"
#include "framework/Text.h"
#include "settings/WinPreferences.h"

#include <algorithm>
#include <array>

namespace play::kinds {
namespace {

constexpr QChar tab = u'\t';

struct KindRow {
    QStringView code;
    bool (*isListed)(const WinPreferences& settings);
};

// The list order is part of the behaviour: a scripted draw names a position in it.
constexpr std::array kindRows = {
    KindRow{BibleVerse,
            [](const WinPreferences& p) {
                // A verse kind with neither testament on is left out of the list, so the kind is
                // not offered when pickTestament would find no letter.
                return p.UIDisplayBibleVerses && (p.UIOldTestament || p.UINewTestament);
            }},
    KindRow{PersonsName, [](const WinPreferences& p) { return p.UIDisplayPeoplesNames; }},
    KindRow{CityName, [](const WinPreferences& p) { return p.UIDisplayCityNames; }},
    KindRow{StateName, [](const WinPreferences& p) { return p.UIDisplayStateNames; }},
    KindRow{CountryName, [](const WinPreferences& p) { return p.UIDisplayCountryNames; }},
    KindRow{ForeignWord, [](const WinPreferences& p) { return p.UIForeignLanguageWords; }},
    KindRow{Picture, [](const WinPreferences& p) { return p.UIDisplayPictures; }},
    KindRow{Shape, [](const WinPreferences& p) { return p.UIDisplayShapes; }},
    KindRow{Letter, [](const WinPreferences& p) { return p.UIDisplayLetters; }},
    KindRow{Equation,
            [](const WinPreferences& p) {
                return p.UIDisplayEquations &&
                       (p.UIDisplayEquationsPlus || p.UIDisplayEquationsMinus ||
                        p.UIDisplayEquationsTimes || p.UIDisplayEquationsDivide);
            }},
    KindRow{HtmlTag, [](const WinPreferences& p) { return p.UIDisplayHTMLtags; }},
    KindRow{AsciiSymbol, [](const WinPreferences& p) { return p.UIDisplayASCIISymbols; }},
    KindRow{MorseCode, [](const WinPreferences& p) { return p.UIDisplayMorseCode; }},
};

struct ChoiceRow {
    QChar letter;
    // Read from the live preferences instance at each pick, so the table itself holds no setting.
    bool WinPreferences::*mirror;
    QStringView passedOn;
};

constexpr std::array testamentRows = {
    ChoiceRow{u'O', &WinPreferences::UIOldTestament, u"OT"},
    ChoiceRow{u'N', &WinPreferences::UINewTestament, u"NT"},
};

constexpr std::array operatorRows = {
    ChoiceRow{u'P', &WinPreferences::UIDisplayEquationsPlus, u"+"},
    ChoiceRow{u'M', &WinPreferences::UIDisplayEquationsMinus, u"-"},
    ChoiceRow{u'T', &WinPreferences::UIDisplayEquationsTimes, u"X"},
    ChoiceRow{u'D', &WinPreferences::UIDisplayEquationsDivide, u"\u00F7"},
};

// The letters of the rows that are on, one draw among them, and what the drawn letter passes
// on; the empty text when none is on.
template <std::size_t N>
QString pickChoice(const std::array<ChoiceRow, N>& rows, const framework::Random& random) {
    QString letters;
    for (const ChoiceRow& row : rows) {
        if (WinPreferences::instance().*row.mirror)
            letters += row.letter;
    }
    // The draw is made even when letters is empty, so the number of draws never depends on which
    // rows are on.
    const int position = random.InRange(1, static_cast<int>(framework::text::length(letters)));
    const QString letter = framework::text::mid(letters, position, 1);
    for (const ChoiceRow& row : rows) {
        // A letter that matches no row falls through to the empty text.
        if (letter == row.letter)
            return row.passedOn.toString();
    }
    return {};
}

} // namespace

QString enabledKinds() {
    QString list;
    for (const KindRow& row : kindRows) {
        // Each code is followed by a tab and the last tab is chopped: with DB and DL on,
        // "DB\tDL\t" becomes "DB\tDL"; with none on, the list stays empty.
        if (row.isListed(WinPreferences::instance()))
            list += row.code.toString() + tab;
    }
    if (list.endsWith(tab))
        list.chop(1);
    return list;
}

bool anyTextKindEnabled() {
    return std::any_of(kindRows.begin(), kindRows.end(), [](const KindRow& row) {
        // Shape and picture codes are skipped before their test runs, so only text kinds count.
        return row.code != Shape && row.code != Picture && row.isListed(WinPreferences::instance());
    });
}

QString pickKind(const QString& list, const framework::Random& random) {
    const QString separator(tab);
    const auto count = static_cast<int>(framework::text::fieldCount(list, separator));
    return framework::text::field(list, separator, random.InRange(1, count));
}

QString pickTestament(const framework::Random& random) {
    return pickChoice(testamentRows, random);
}

QString pickOperator(const framework::Random& random) {
    return pickChoice(operatorRows, random);
}

} // namespace play::kinds
