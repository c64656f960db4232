/*
 * Checks the country list that getAllCountries builds: 255 entries in a fixed order and spelling,
 * with the given delimiter before each entry and none after the last. entries() is the reference
 * the later tests compare against, so the tab-split count checked in the first test also guards
 * them.
 */
#include "services/Countries.h"

#include "framework/Text.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

// Splitting at tabs gives an empty first field, because the list opens with the delimiter;
// dropping it leaves just the 255 names.
QStringList entries() {
    QStringList all = commonWE::getAllCountries(QStringLiteral("\t")).split(u'\t');
    all.removeFirst();
    return all;
}

} // namespace

TEST(Countries, WithATabTheListStartsWithItAndSplitsIntoTwoHundredFiftySixFields) {
    const QString list = commonWE::getAllCountries(QStringLiteral("\t"));
    // 2850 is the 2595 characters of the joined names, checked in
    // AnEmptyDelimiterRunsTheEntriesTogether, plus one tab before each of the 255 entries.
    EXPECT_EQ(list.size(), 2850);
    EXPECT_TRUE(list.startsWith(u'\t'));
    EXPECT_FALSE(list.endsWith(u'\t'));
    const QStringList fields = list.split(u'\t');
    ASSERT_EQ(fields.size(), 256);
    EXPECT_EQ(fields.at(0), QString());
    EXPECT_EQ(fields.at(1), QStringLiteral("United Kingdom"));
    EXPECT_EQ(fields.at(2), QStringLiteral("United States of America"));
    EXPECT_EQ(fields.at(3), QStringLiteral("-"));
    EXPECT_EQ(fields.at(255), QStringLiteral("Zimbabwe"));
    // The dash is the third entry and is followed by a tab; a second dash anywhere would make a
    // second "-\t".
    EXPECT_EQ(list.count(QStringLiteral("-\t")), 1);
}

TEST(Countries, KeepsTheOrderAndSpellingsOfTheList) {
    const QStringList all = entries();
    ASSERT_EQ(all.size(), 255);
    const std::vector<std::pair<int, const char*>> spotChecks = {
        {4, "Afghanistan"},
        {35, "British Virgin Islands"},
        {36, "British Indian Ocean Territory"},
        {54, "Congo, Republic of"},
        {55, "Congo, Democratic Republic of"},
        {58, "Cote d'Ivoire"},
        {164, "Niue"},
        {165, "Niger"},
        {199, "Saudia Arabia"},
        {238, "United Kingdom"},
        {239, "United States of America"},
        {243, "USSR"},
    };
    // The numbers count entries from one, hence the minus one.
    for (const auto& [number, name] : spotChecks)
        EXPECT_EQ(all.at(number - 1), QString::fromLatin1(name)) << number;
    // Every entry must be non-empty and made only of ASCII characters.
    for (const QString& name : all) {
        EXPECT_FALSE(name.isEmpty());
        for (const QChar c : name)
            EXPECT_LT(c.unicode(), 128) << name.toStdString();
    }
}

TEST(Countries, ACommaSplitsTheFiveNamesThatHoldOne) {
    // 261 fields are the 256 of the tab split plus one more for each of the five names that hold a
    // comma, such as "Congo, Republic of".
    EXPECT_EQ(framework::text::fieldCount(commonWE::getAllCountries(QStringLiteral(",")),
                                          QStringLiteral(",")),
              261);
}

TEST(Countries, AnyDelimiterStandsBeforeEveryEntryAndNeverAtTheEnd) {
    const QStringList all = entries();
    // Letters that occur inside the names and a two-character delimiter are still only put between
    // entries, never escaped or skipped.
    for (const QString& delimiter :
         {QStringLiteral(","), QStringLiteral("e"), QStringLiteral("E"), QStringLiteral("::")})
        EXPECT_EQ(commonWE::getAllCountries(delimiter), delimiter + all.join(delimiter))
            << delimiter.toStdString();
}

TEST(Countries, AnEmptyDelimiterRunsTheEntriesTogether) {
    const QString list = commonWE::getAllCountries(QString());
    EXPECT_EQ(list.size(), 2595);
    EXPECT_TRUE(
        list.startsWith(QStringLiteral("United KingdomUnited States of America-Afghanistan")));
    EXPECT_EQ(list, entries().join(QString()));
}
