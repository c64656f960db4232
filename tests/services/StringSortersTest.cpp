/*
 * Tests StringSorters::SortUsingComparer and CaseSensitiveComparer. SortUsingComparer returns a
 * new sorted list from an optional list of texts, using a comparer the caller gives.
 * CaseSensitiveComparer orders texts by code point into StringComparison values. The expectations
 * fix how equal texts, a missing comparer and answers other than Before or Same are handled.
 */
#include "services/StringSorters.h"

#include "framework/Exceptions.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <vector>

using StringSorters::StringComparison;

TEST(StringSorters, SortsIntoANewArrayAndLeavesTheGivenOneAlone) {
    const QStringList items = {"c", "a", "b"};
    EXPECT_EQ(StringSorters::SortUsingComparer(items, StringSorters::CaseSensitiveComparer),
              (QStringList{"a", "b", "c"}));
    EXPECT_EQ(items, (QStringList{"c", "a", "b"}));
    // An absent list gives an empty list.
    EXPECT_EQ(StringSorters::SortUsingComparer(std::nullopt, StringSorters::CaseSensitiveComparer),
              QStringList());
}

// Trace: among the three texts starting with b, each newer one lands before the equal ones already
// placed, so b1, b2, b3 come out as b3, b2, b1, and a2 comes before a1. Five texts form ten pairs,
// which is the bound on the calls.
TEST(StringSorters, PutsANewTextInFrontOfEqualOnesAndCallsTheComparerAtMostPairwise) {
    // Compares only the first letter, so the second tells the equal texts apart.
    int calls = 0;
    const StringSorters::StringComparer byFirstLetter = [&calls](const QString& first,
                                                                 const QString& second) {
        ++calls;
        return StringSorters::CaseSensitiveComparer(first.left(1), second.left(1));
    };
    const QStringList items = {"b1", "a1", "b2", "a2", "b3"};
    EXPECT_EQ(StringSorters::SortUsingComparer(items, byFirstLetter),
              (QStringList{"a2", "a1", "b3", "b2", "b1"}));
    EXPECT_LE(calls, 10);
}

TEST(StringSorters, ASingleTextNeedsNoComparerButASecondOneDoes) {
    // With one text nothing is compared, so a null comparer is never called. Two texts need the
    // comparer, and the call throws NilObjectException.
    EXPECT_EQ(StringSorters::SortUsingComparer(QStringList{"alone"}, nullptr),
              QStringList{"alone"});
    EXPECT_THROW(StringSorters::SortUsingComparer(QStringList{"a", "b"}, nullptr),
                 framework::NilObjectException);
}

TEST(StringSorters, TheCaseSensitiveComparerComparesCharacterCodes) {
    struct Case {
        const char16_t* first;
        const char16_t* second;
        StringComparison expected;
    };
    const std::vector<Case> cases = {
        {u"B", u"a", StringComparison::Before},
        {u"a", u"B", StringComparison::After},
        {u"ab", u"abc", StringComparison::Before},
        {u"abc", u"abc", StringComparison::Same},
        {u"", u"", StringComparison::Same},
        {u"\uFFFD", u"\U0001F600", StringComparison::Before}, // by code point, not UTF-16 unit
    };
    // 'B' is 66 and 'a' is 97, so B comes first. U+1F600 is stored as two surrogate units whose
    // first lies below U+FFFD, so comparing UTF-16 units would answer After in the last case
    // instead of Before.
    for (const Case& c : cases)
        EXPECT_EQ(StringSorters::CaseSensitiveComparer(QString::fromUtf16(c.first),
                                                       QString::fromUtf16(c.second)),
                  c.expected)
            << QString::fromUtf16(c.first).toStdString();
    // Before and After have the fixed values -1 and 1.
    EXPECT_EQ(static_cast<int>(StringComparison::Before), -1);
    EXPECT_EQ(static_cast<int>(StringComparison::After), 1);
}

TEST(StringSorters, AnAnswerOtherThanBeforeOrSamePassesThePlacedTextOver) {
    // A comparer bound to some other function may answer any value of the enumeration's type.
    for (const int answer : {2, -2, 99}) {
        const StringSorters::StringComparer odd = [answer](const QString&, const QString&) {
            return static_cast<StringComparison>(answer);
        };
        // The answers 2, -2 and 99 are none of Before or Same, so each new text is left after
        // those already placed and the input order survives.
        EXPECT_EQ(StringSorters::SortUsingComparer(QStringList{"x", "y", "z"}, odd),
                  (QStringList{"x", "y", "z"}))
            << answer;
    }
}
