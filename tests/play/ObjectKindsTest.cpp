/*
 * Checks the play::kinds functions that read the preferences window. They answer which object
 * kinds are enabled and in what order, and whether any of them shows a text. They also pick a
 * kind, a testament and an operator with one random draw each. Switches are set through pointers
 * to the window's boolean members: onlyOn clears every kind and choice, then sets those a case
 * names. WinPreferences::release gives each case of the first test a fresh window.
 */
#include "play/ObjectKinds.h"

#include "framework/Random.h"
#include "settings/WinPreferences.h"
#include "support/QtPrinting.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using testing_support::Draw;
using testing_support::ScriptedRandom;

namespace {

using Mirror = bool WinPreferences::*;

// The thirteen kind switches in the order of the codes enabledKinds lists (DB, PN, CN, SN, CO, FL,
// DP, DS, DL, DE, HT, AS, MC), as the everything case shows.
constexpr Mirror kindMirrors[] = {
    &WinPreferences::UIDisplayBibleVerses,  &WinPreferences::UIDisplayPeoplesNames,
    &WinPreferences::UIDisplayCityNames,    &WinPreferences::UIDisplayStateNames,
    &WinPreferences::UIDisplayCountryNames, &WinPreferences::UIForeignLanguageWords,
    &WinPreferences::UIDisplayPictures,     &WinPreferences::UIDisplayShapes,
    &WinPreferences::UIDisplayLetters,      &WinPreferences::UIDisplayEquations,
    &WinPreferences::UIDisplayHTMLtags,     &WinPreferences::UIDisplayASCIISymbols,
    &WinPreferences::UIDisplayMorseCode,
};

// Choices within a kind: verses need a testament and equations an operator before their kind is
// listed.
constexpr Mirror choiceMirrors[] = {
    &WinPreferences::UIOldTestament,          &WinPreferences::UINewTestament,
    &WinPreferences::UIDisplayEquationsPlus,  &WinPreferences::UIDisplayEquationsMinus,
    &WinPreferences::UIDisplayEquationsTimes, &WinPreferences::UIDisplayEquationsDivide,
};

// Every kind and every choice within a kind off, then the given mirrors on.
void onlyOn(std::initializer_list<Mirror> mirrors) {
    // The shared preferences window, so changes reach the functions under test.
    WinPreferences& window = WinPreferences::instance();
    for (const Mirror mirror : kindMirrors)
        window.*mirror = false;
    for (const Mirror mirror : choiceMirrors)
        window.*mirror = false;
    // Set last, so a named switch stays on after everything was cleared.
    for (const Mirror mirror : mirrors)
        window.*mirror = true;
}

} // namespace

// A new window lists pictures, shapes and letters. Order is fixed by kind, not by how switches
// were named: Morse code named before people's names still comes after PN.
TEST(ObjectKinds, TheListHoldsTheEnabledKindsInTheirFixedOrder) {
    const struct {
        const char* what;
        std::function<void()> set;
        QString expected;
    } cases[] = {
        {"a new preferences window", [] {}, QStringLiteral("DP\tDS\tDL")},
        {"nothing on", [] { onlyOn({}); }, QString()},
        {"shapes and pictures",
         [] {
             onlyOn({&WinPreferences::UIDisplayShapes, &WinPreferences::UIDisplayPictures});
         },
         QStringLiteral("DP\tDS")},
        {"verses without a testament", [] { onlyOn({&WinPreferences::UIDisplayBibleVerses}); },
         QString()},
        {"verses of the New Testament",
         [] {
             onlyOn({&WinPreferences::UIDisplayBibleVerses, &WinPreferences::UINewTestament});
         },
         QStringLiteral("DB")},
        {"equations without an operator", [] { onlyOn({&WinPreferences::UIDisplayEquations}); },
         QString()},
        {"equations that divide",
         [] {
             onlyOn(
                 {&WinPreferences::UIDisplayEquations, &WinPreferences::UIDisplayEquationsDivide});
         },
         QStringLiteral("DE")},
        {"names and Morse code",
         [] {
             onlyOn({&WinPreferences::UIDisplayMorseCode, &WinPreferences::UIDisplayPeoplesNames});
         },
         QStringLiteral("PN\tMC")},
        {"everything",
         [] {
             WinPreferences& window = WinPreferences::instance();
             for (const Mirror mirror : kindMirrors)
                 window.*mirror = true;
             for (const Mirror mirror : choiceMirrors)
                 window.*mirror = true;
         },
         QStringLiteral("DB\tPN\tCN\tSN\tCO\tFL\tDP\tDS\tDL\tDE\tHT\tAS\tMC")},
    };
    for (const auto& [what, set, expected] : cases) {
        // Drops the window so each case starts from a new one's values; the first case's empty set
        // leaves those values untouched.
        WinPreferences::release();
        set();
        // Codes are joined by tabs with none at the end; no kind on gives an empty string.
        EXPECT_EQ(play::kinds::enabledKinds(), expected) << what;
        // Every kind but shapes and pictures shows a text.
        QString texts = expected;
        // Removing DP, DS and the tabs leaves only text kinds' codes: "DP\tDS\tDL" leaves "DL", so
        // a text kind is on.
        texts.remove(QStringLiteral("DP")).remove(QStringLiteral("DS")).remove(u'\t');
        EXPECT_EQ(play::kinds::anyTextKindEnabled(), !texts.isEmpty()) << what;
    }
}

// pickKind draws from 1 to the number of codes and answers the code at that position: with three
// codes, 1, 2 and 3 give DP, DS and DL.
TEST(ObjectKinds, EveryKindOfTheListHasItsOwnDrawAndAnEmptyListGivesTheEmptyKind) {
    const QString list = QStringLiteral("DP\tDS\tDL");
    const framework::Random random;
    ScriptedRandom script{1, 2, 3, 1};
    EXPECT_EQ(play::kinds::pickKind(list, random), QStringLiteral("DP"));
    EXPECT_EQ(play::kinds::pickKind(list, random), QStringLiteral("DS"));
    EXPECT_EQ(play::kinds::pickKind(list, random), QStringLiteral("DL"));
    // An empty list still takes a draw from 1 to 1, spending the scripted 1, and answers the empty
    // kind.
    EXPECT_EQ(play::kinds::pickKind(QString(), random), QString());
    const std::vector<Draw> expected = {{1, 3}, {1, 3}, {1, 3}, {1, 1}};
    EXPECT_EQ(script.draws(), expected);
}

// Each pick takes one draw from 1 to the number of choices on and answers the one at that place in
// a fixed order. With times and divide on, 2 picks the division sign; with only the New Testament,
// 1 picks NT.
TEST(ObjectKinds, TheTestamentAndTheOperatorArePickedAmongThoseThatAreOn) {
    const struct {
        std::initializer_list<Mirror> on;
        QString (*pick)(const framework::Random&);
        int number;
        Draw draw;
        QString expected;
    } cases[] = {
        {{&WinPreferences::UIOldTestament, &WinPreferences::UINewTestament},
         play::kinds::pickTestament,
         1,
         {1, 2},
         QStringLiteral("OT")},
        {{&WinPreferences::UIOldTestament, &WinPreferences::UINewTestament},
         play::kinds::pickTestament,
         2,
         {1, 2},
         QStringLiteral("NT")},
        {{&WinPreferences::UINewTestament},
         play::kinds::pickTestament,
         1,
         {1, 1},
         QStringLiteral("NT")},
        {{&WinPreferences::UIDisplayEquationsPlus, &WinPreferences::UIDisplayEquationsMinus,
          &WinPreferences::UIDisplayEquationsTimes, &WinPreferences::UIDisplayEquationsDivide},
         play::kinds::pickOperator,
         1,
         {1, 4},
         QStringLiteral("+")},
        {{&WinPreferences::UIDisplayEquationsPlus, &WinPreferences::UIDisplayEquationsMinus,
          &WinPreferences::UIDisplayEquationsTimes, &WinPreferences::UIDisplayEquationsDivide},
         play::kinds::pickOperator,
         2,
         {1, 4},
         QStringLiteral("-")},
        {{&WinPreferences::UIDisplayEquationsTimes, &WinPreferences::UIDisplayEquationsDivide},
         play::kinds::pickOperator,
         1,
         {1, 2},
         QStringLiteral("X")},
        {{&WinPreferences::UIDisplayEquationsTimes, &WinPreferences::UIDisplayEquationsDivide},
         play::kinds::pickOperator,
         2,
         {1, 2},
         QString(QChar(0xF7))},
    };
    const framework::Random random;
    for (const auto& [on, pick, number, draw, expected] : cases) {
        // Each case clears every choice first, so only its own choices count.
        onlyOn(on);
        ScriptedRandom script{number};
        EXPECT_EQ(pick(random), expected) << number;
        // The draw's upper bound shows how many choices were counted.
        EXPECT_EQ(script.draws(), std::vector<Draw>{draw}) << expected.toStdString();
    }
}
