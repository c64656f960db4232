/*
 * Tests a verse picker that is prepared once against a database and then hands out one random
 * verse row per pick from the testament asked for. writeBible builds a small Bible whose row ids
 * have gaps, and countPicks tallies many picks by their verse text so the spread can be checked.
 * The picks are expected to land evenly, to follow whichever database is passed in, and to come
 * back empty for a testament with no verses. The last test links the session's databases first,
 * then damages the working copy, and expects every pick to succeed and the copy to end up equal to
 * the shipped file.
 */
#include "play/VersePicker.h"

#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "services/FailureReporting.h"
#include "services/ReferenceDatabases.h"
#include "services/Session.h"
#include "support/DamagedDatabase.h"
#include "support/Fixtures.h"
#include "support/QtPrinting.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using framework::SQLiteDatabase;
using play::Testament;

namespace {

using namespace Qt::Literals::StringLiterals;

// With four verses per testament, each verse is expected about 750 times.
constexpr int picks = 3000;

// A Bible whose testaments take turns and whose row ids have gaps: verses 1 to 12 alternate
// between the testaments, and every third row is gone again.
QString writeBible(const QTemporaryDir& folder, const QString& table) {
    const QString path = folder.filePath(u"Bible.data"_qs);
    SQLiteDatabase maker{framework::FolderItem(path)};
    EXPECT_TRUE(maker.createDatabaseFile());
    // The table argument closes the column list: ")" gives an ordinary rowid table, while the
    // other form adds a primary key and WITHOUT ROWID, so the picker has no row ids to read.
    maker.sqlExecute(u"CREATE TABLE VLSTable (BookNumber TEXT, BookName TEXT, Chapter INTEGER, "
                     "VerseNumber INTEGER, Verse TEXT"_qs +
                     table);
    for (int verse = 1; verse <= 12; ++verse) {
        // Odd verses get the lower-case "ot01" and are still expected among the Old Testament
        // picks, so the testament prefix must match without regard to case.
        const QString testament = verse % 2 == 1 ? u"ot01"_qs : u"NT01"_qs;
        maker.sqlExecute(u"INSERT INTO VLSTable VALUES (?, 'Book', 1, ?, ?)"_qs,
                         {testament, verse, u"Verse %1"_qs.arg(verse)});
    }
    // Removes verses 3, 6, 9 and 12, which leaves rowids 1, 2, 4, 5, 7, 8, 10 and 11: Old gets 1,
    // 5, 7, 11 and New gets 2, 4, 8, 10.
    maker.sqlExecute(u"DELETE FROM VLSTable WHERE VerseNumber % 3 = 0"_qs);
    // Checks the database state once, after the last statement.
    EXPECT_FALSE(maker.error()) << maker.errorMessage().toStdString();
    return path;
}

// Counts how often each verse text comes back over 3,000 picks; a nil or empty result stops early,
// so the caller sees missing or short counts instead of reading past the end.
std::map<QString, int> countPicks(play::VersePicker& picker, SQLiteDatabase& database,
                                  Testament testament) {
    std::map<QString, int> counts;
    for (int pick = 0; pick < picks; ++pick) {
        const framework::Handle<framework::RecordSet> rows = picker.pick(database, testament);
        EXPECT_FALSE(rows.isNil());
        if (rows.isNil() || rows->eof())
            return counts;
        ++counts[rows->field(u"Verse"_qs)];
    }
    return counts;
}

} // namespace

// Both with the row ids kept and with a table that has none (the database's own random order),
// every verse of the testament comes up about as often as the others, and no other verse.
TEST(VersePickerTest, EveryVerseOfTheTestamentHasTheSameChanceAcrossGapsAndTurns) {
    for (const QString& table : {u")"_qs, u", PRIMARY KEY (BookNumber, VerseNumber)) "
                                          "WITHOUT ROWID"_qs}) {
        SCOPED_TRACE(table.toStdString());
        const QTemporaryDir folder;
        SQLiteDatabase database{framework::FolderItem(writeBible(folder, table))};
        ASSERT_TRUE(database.connect());
        play::VersePicker picker;
        // prepare runs once, before any pick, on the same database the picks use.
        picker.prepare(database);
        const std::map<Testament, QStringList> verses = {
            {Testament::Old, {u"Verse 1"_qs, u"Verse 5"_qs, u"Verse 7"_qs, u"Verse 11"_qs}},
            {Testament::New, {u"Verse 2"_qs, u"Verse 4"_qs, u"Verse 8"_qs, u"Verse 10"_qs}},
        };
        for (const auto& [testament, expected] : verses) {
            const std::map<QString, int> counts = countPicks(picker, database, testament);
            QStringList seen;
            for (const auto& [verse, count] : counts) {
                seen << verse;
                // A quarter each: 750 of 3,000, far from these bounds by chance.
                EXPECT_GT(count, 600) << verse.toStdString();
                EXPECT_LT(count, 900) << verse.toStdString();
            }
            seen.sort();
            QStringList sortedExpected = expected;
            sortedExpected.sort();
            // Comparing sorted lists proves every verse of the testament appeared and that no
            // verse from the other testament or a deleted row did.
            EXPECT_EQ(seen, sortedExpected);
        }
    }
}

TEST(VersePickerTest, AnotherDatabaseIsReadAfreshAndATestamentWithoutVersesGivesNoRow) {
    const QTemporaryDir folder;
    SQLiteDatabase first{framework::FolderItem(writeBible(folder, u")"_qs))};
    ASSERT_TRUE(first.connect());
    play::VersePicker picker;
    // The picker is prepared on the first database only; every later pick goes to the second.
    picker.prepare(first);

    const QString path = folder.filePath(u"Other.data"_qs);
    {
        SQLiteDatabase maker{framework::FolderItem(path)};
        ASSERT_TRUE(maker.createDatabaseFile());
        maker.sqlExecute(u"CREATE TABLE VLSTable (BookNumber TEXT, BookName TEXT, Chapter "
                         "INTEGER, VerseNumber INTEGER, Verse TEXT)"_qs);
        maker.sqlExecute(u"INSERT INTO VLSTable VALUES ('NT27', 'Revelation', 22, 21, 'Amen.')"_qs);
    }
    SQLiteDatabase second{framework::FolderItem(path)};
    ASSERT_TRUE(second.connect());
    // The second file has one New Testament row at rowid 1, while the first one's New Testament
    // ids are 2, 4, 8 and 10, so this row can only come from reading the second database afresh.
    const framework::Handle<framework::RecordSet> amen = picker.pick(second, Testament::New);
    ASSERT_FALSE(amen.isNil());
    ASSERT_FALSE(amen->eof());
    EXPECT_EQ(amen->field(u"BookName"_qs), u"Revelation"_qs);
    EXPECT_EQ(amen->field(u"Chapter"_qs), u"22"_qs);
    EXPECT_EQ(amen->field(u"VerseNumber"_qs), u"21"_qs);
    // With no Old Testament rows the result is a record set that is empty, not nil.
    const framework::Handle<framework::RecordSet> none = picker.pick(second, Testament::Old);
    ASSERT_FALSE(none.isNil());
    EXPECT_TRUE(none->eof());
}

// The working copy was damaged past its first page before the start: the ids are read on the
// worker thread from the damaged file while the first verse's query has it copied again from the
// shipped one, and every verse comes all the same.
TEST(VersePickerTest, VersesComeFromAWorkingCopyThatWasDamagedBeforeTheStart) {
    const QTemporaryDir root;
    const QDir folder(root.path());
    ASSERT_TRUE(folder.mkpath(u"Resources"_qs) && folder.mkpath(u"VLS Databases"_qs));
    const framework::FolderItem resources(folder.filePath(u"Resources"_qs));
    const framework::FolderItem databases(folder.filePath(u"VLS Databases"_qs));
    const framework::FolderItem shipped = resources.child(u"Bible.data"_qs);
    ASSERT_TRUE(testing_support::writeManyPageDatabase(shipped.path()));
    for (const QString& other :
         {u"Census.data"_qs, u"Postcodes.data"_qs, u"HTMLcodes.data"_qs, u"Dictionary.data"_qs})
        ASSERT_TRUE(shipped.copyFileOver(resources.child(other)));
    commonWE::installFailureReporter();
    Session::applicationName = u"Bopplet"_qs;
    Session::SpecialFolderResources = framework::makeHandle<framework::FolderItem>(resources);
    Session::SpecialFolderDatabases = framework::makeHandle<framework::FolderItem>(databases);
    common::doLinkToDatabases();
    ASSERT_FALSE(Session::myBibleDB.isNil());
    const framework::FolderItem copy = databases.child(u"Bible.data"_qs);
    // The damage happens after doLinkToDatabases, so the session's Bible already points at the
    // damaged working copy.
    ASSERT_TRUE(testing_support::damagePastFirstPage(copy.path()));

    play::VersePicker picker;
    picker.prepare(*Session::myBibleDB);
    for (int pick = 0; pick < 200; ++pick) {
        // Alternates the testaments, 100 picks each.
        const Testament testament = pick % 2 == 0 ? Testament::Old : Testament::New;
        const framework::Handle<framework::RecordSet> verse =
            picker.pick(*Session::myBibleDB, testament);
        ASSERT_FALSE(verse.isNil())
            << pick << ": " << Session::myBibleDB->errorMessage().toStdString();
        ASSERT_FALSE(verse->eof()) << pick;
        EXPECT_TRUE(verse->field(u"Verse"_qs).startsWith(u"Verse "_qs)) << pick;
    }
    // After the picks the working copy matches the shipped file byte for byte, showing that it was
    // copied over again.
    EXPECT_EQ(testing_support::readBytes(copy.path()), testing_support::readBytes(shipped.path()));
}
