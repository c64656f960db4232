/*
 * Repeatable fuzz checks over several text services. Each test seeds FuzzInput with its own
 * number, feeds random bytes or texts to the functions for a fixed number of rounds, and asserts
 * simple properties of the results. The fixture's failure reporter collects any failure a guarded
 * function reports, and TearDown expects that collection to be empty. So a failure caught inside
 * the services fails the test even when every assertion holds.
 */
#include "framework/Guard.h"
#include "services/Countries.h"
#include "services/ExcessRemover.h"
#include "services/FieldSorting.h"
#include "services/SettingsScrambler.h"
#include "services/StringSorters.h"
#include "services/TextCleaner.h"
#include "services/WordWrap.h"
#include "support/FuzzInput.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The cleaner test uses a third of these rounds because each text goes through 22 kinds times 6
// positions, 132 calls.
constexpr int rounds = 300;

// Counts the failures that the guarded functions report; none is expected.
class TextFuzzTest : public ::testing::Test {
protected:
    void SetUp() override {
        framework::setFailureReporter(
            [this](const framework::RuntimeException& failure, const QString& location) {
                // Each report keeps its location with the message, so a failing TearDown shows
                // where it came from.
                m_reports << location + QStringLiteral(": ") + failure.message();
                return true;
            });
    }
    void TearDown() override {
        // The reporter is removed before the check, so nothing can be added to the list
        // afterwards.
        framework::setFailureReporter({});
        EXPECT_EQ(m_reports, QStringList());
    }

    QStringList m_reports;
};

// "Nonsense" is no kind, so the fallback that only normalises line ends is fuzzed too.
const QStringList cleanerKinds = {"ASCII Control Characters",
                                  "ASCII",
                                  "Bullets to Hyphens",
                                  "Non-breaking Spaces to normal Space",
                                  "Returns",
                                  "Email Addresses",
                                  "Email Addresses with Spaces",
                                  "Web Addresses",
                                  "Web Addresses with Spaces",
                                  "Spaces",
                                  "Tabs",
                                  "LineFeeds",
                                  "Periods",
                                  "Punctuation",
                                  "Letters",
                                  "Numbers",
                                  "Non Letters",
                                  "Non Numbers",
                                  "Non ASCII",
                                  "Page Numbers",
                                  "Value",
                                  "Nonsense"};
// The empty position serves the kinds that act on the whole text.
const QStringList cleanerPositions = {"Leading",
                                      "Trailing",
                                      "All",
                                      "Everything except Email Addresses",
                                      "Everything except Web Addresses",
                                      ""};

bool anyLineEndsWithABlank(const QString& text) {
    // Only the space counts, matching Trailing Spaces, which leaves tabs and non-breaking spaces
    // in place.
    for (const QString& line : text.split(u'\n'))
        if (line.endsWith(u' '))
            return true;
    return false;
}

} // namespace

TEST_F(TextFuzzTest, TheScramblerRestoresAnyBytes) {
    testing_support::FuzzInput input(1);
    for (int round = 0; round < rounds; ++round) {
        const QByteArray bytes = input.bytes();
        // Both orders are checked, so the two functions must undo each other on any byte string,
        // not only on the encryptor's output.
        ASSERT_EQ(commonWE::getDecryptSimple(commonWE::getEncryptSimple(bytes)), bytes);
        ASSERT_EQ(commonWE::getEncryptSimple(commonWE::getDecryptSimple(bytes)), bytes);
    }
}

TEST_F(TextFuzzTest, WordWrapEndsOnAnyTextAndWidth) {
    testing_support::FuzzInput input(2);
    for (int round = 0; round < rounds; ++round) {
        const QString text = input.text();
        // The width range includes zero and negative values. Wrapping may add line breaks but must
        // keep every existing one.
        const QString wrapped = common::getWrappedLines(text, input.pick(-2, 12));
        ASSERT_GE(wrapped.count(u'\n'), text.count(u'\n'));
    }
}

TEST_F(TextFuzzTest, TheExcessRemoverLeavesNoRunAndNoCarriageReturn) {
    testing_support::FuzzInput input(3);
    for (int round = 0; round < rounds; ++round) {
        // With a space as the excess, no double space survives. With a short random text as the
        // excess, the only property checked is that no CR survives.
        const QString tidied = commonWE::getRemoveExcess(input.text(), QStringLiteral(" "));
        ASSERT_FALSE(tidied.contains(QStringLiteral("  ")));
        ASSERT_FALSE(tidied.contains(u'\r'));
        const QString what = input.text(2);
        ASSERT_FALSE(commonWE::getRemoveExcess(input.text(), what).contains(u'\r'));
    }
}

TEST_F(TextFuzzTest, TheCleanerEndsOnEveryKindAndPosition) {
    testing_support::FuzzInput input(4);
    // For every kind and position, no CR may survive, and Trailing Spaces must leave no line
    // ending in a space.
    for (int round = 0; round < rounds / 3; ++round) {
        const QString text = input.text();
        for (const QString& what : cleanerKinds)
            for (const QString& where : cleanerPositions)
                ASSERT_FALSE(commonWE::getRemove(text, where, what).contains(u'\r'));
        ASSERT_FALSE(anyLineEndsWithABlank(
            commonWE::getRemove(text, QStringLiteral("Trailing"), QStringLiteral("Spaces"))));
    }
}

TEST_F(TextFuzzTest, SortingCountriesAndRepeatsEndOnAnyText) {
    testing_support::FuzzInput input(5);
    for (int round = 0; round < rounds; ++round) {
        const QString text = input.text();
        const QString delimiter = input.text(2);
        const int switches = input.pick(0, 15);
        // The four low bits of switches drive the four flags, so all sixteen combinations occur.
        // An empty delimiter is replaced by a comma.
        commonWE::getSortFields(text, delimiter.isEmpty() ? QStringLiteral(",") : delimiter,
                                switches & 1, switches & 2, switches & 4, switches & 8);
        commonWE::isSameCase(text, delimiter);
        // For any count, negative ones included, the repeated string's length must be a multiple
        // of the delimiter's. The divisor is held at one when the delimiter is empty.
        EXPECT_EQ(commonWE::getRepeatString(delimiter, input.pick(-3, 5)).size() %
                      qMax<qsizetype>(delimiter.size(), 1),
                  0);
        EXPECT_GE(commonWE::getAllCountries(delimiter).size(), 2595);
        const QStringList items = text.split(u' ');
        // Sorting must keep the number of items, including the duplicates and empty texts that
        // split produces.
        EXPECT_EQ(
            StringSorters::SortUsingComparer(items, StringSorters::CaseSensitiveComparer).size(),
            items.size());
    }
}
