/*
 * Exercises getSortFields over a table of inputs and switch settings, the helpers isSameCase and
 * getRepeatString, and the path by which a failure inside getRepeatString reaches the messages
 * window. Each Case's Switches are passed to getSortFields in the order the struct declares them,
 * so that order must match the function's parameters. The last test installs the failure reporter,
 * provokes an allocation failure and waits for the window to list the report.
 */
#include "services/FieldSorting.h"

#include "framework/Guard.h"
#include "framework/ListBox.h"
#include "services/FailureReporting.h"
#include "services/WinErrors.h"
#include "support/QtPrinting.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Switches {
    bool removeDuplicates;
    bool removeBlanks;
    bool trimFields;
    bool caseSensitive;
};

struct Case {
    const char* text;
    const char* delimiter;
    Switches switches;
    const char* expected;
};

} // namespace

TEST(FieldSorting, SortsAndCleansFieldsAsTheSwitchesSay) {
    // A field counts as blank only when empty unless trimming is on, so " " survives the third
    // case but not the fourth. Equal fields keep their input order (b, B, b in the fifth). Without
    // case sensitivity the first of equal spellings is kept. Trimming also collapses inner runs,
    // and the delimiter x cuts at X too, giving a, b and c from "cXaxb".
    const std::vector<Case> cases = {
        {"pear, apple, , apple, pear", ", ", {true, true, true, false}, "apple, pear"},
        {"b,B,a,b", ",", {true, true, true, true}, "B,a,b"},
        {"b, ,a", ",", {false, true, false, false}, " ,a,b"},
        {"b, ,a", ",", {false, true, true, false}, "a,b"},
        {"b,,a,B,b", ",", {false, false, false, false}, ",a,b,B,b"},
        {"Pear,pear,PEAR", ",", {true, false, false, false}, "Pear"},
        {"  two   words ,x", ",", {false, false, true, false}, "two words,x"},
        {"cXaxb", "x", {false, false, false, false}, "a,b,c"},
        {"", ",", {true, true, true, false}, ""},
        {"", ",", {false, false, false, false}, ""},
    };
    for (const Case& c : cases) {
        const QString delimiter = QString::fromLatin1(c.delimiter);
        QString expected = QString::fromLatin1(c.expected);
        // Cases cut at another delimiter are written with commas for readability.
        if (delimiter == QStringLiteral("x"))
            expected.replace(u',', QStringLiteral("x"));
        // The four switches go in the order Switches declares them, so that order has to match
        // getSortFields' parameters.
        EXPECT_EQ(commonWE::getSortFields(QString::fromLatin1(c.text), delimiter,
                                          c.switches.removeDuplicates, c.switches.removeBlanks,
                                          c.switches.trimFields, c.switches.caseSensitive),
                  expected)
            << c.text;
    }
}

TEST(FieldSorting, IsSameCaseComparesLetterCaseToo) {
    // Two texts that differ only in letter case count as different.
    EXPECT_FALSE(commonWE::isSameCase(QStringLiteral("Abc"), QStringLiteral("abc")));
    EXPECT_TRUE(commonWE::isSameCase(QStringLiteral("abc"), QStringLiteral("abc")));
    // Non-ASCII letters that differ only in case count as different too.
    EXPECT_FALSE(commonWE::isSameCase(QStringLiteral("\u00C4"), QStringLiteral("\u00E4")));
}

TEST(FieldSorting, RepeatStringGivesNothingForACountBelowOne) {
    EXPECT_EQ(commonWE::getRepeatString(QStringLiteral(" "), 3), QStringLiteral("   "));
    EXPECT_EQ(commonWE::getRepeatString(QStringLiteral("ab"), 2), QStringLiteral("abab"));
    EXPECT_EQ(commonWE::getRepeatString(QStringLiteral(" "), 0), QString());
    // A negative count gives the empty text, as zero does, rather than failing.
    EXPECT_EQ(commonWE::getRepeatString(QStringLiteral(" "), -2), QString());
}

TEST(FieldSorting, AFailureIsReportedUnderItsLocationAndGivesTheEmptyText) {
    commonWE::installFailureReporter();
    // Far more than any address space holds, so the allocation fails at once.
    EXPECT_EQ(commonWE::getRepeatString(QString(1 << 20, u'x'), 2147483647), QString());
    // Removed right after the failing call, so no later test reports through it.
    framework::setFailureReporter({});
    const WinErrors& window = WinErrors::instance();
    ASSERT_TRUE(
        testing_support::waitFor([&window] { return window.ErrorsListBox->rowCount() == 1; }));
    // Column 1 holds the message text, which names the method and the kind of failure.
    EXPECT_EQ(window.ErrorsListBox->cell(0, 1),
              QStringLiteral("An unexpected error (out of memory) has occurred in 'Method: "
                             "commonWE.getRepeatString'. Please try again."));
}
