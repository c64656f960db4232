/*
 * Tests doLinkToDatabases, which copies the shipped databases from the resources folder into the
 * working databases folder and opens the copies read-only in Session handles, choosing which ones
 * by the application name. Each test builds files in a temporary tree, runs the link, then
 * inspects the handles, the files left in the folder and the messages listed. A working copy is
 * kept when its length equals the shipped file's and it opens; otherwise it is copied again.
 * Failures are reported per file, and damage that a query finds later brings one more copy per
 * database in a run.
 */
#include "services/ReferenceDatabases.h"

#include "MessagesWindow.h"
#include "framework/FolderItem.h"
#include "framework/Guard.h"
#include "framework/SQLiteDatabase.h"
#include "services/FailureReporting.h"
#include "services/Session.h"
#include "support/DamagedDatabase.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <random>

using framework::FolderItem;
using framework::Handle;
using framework::SQLiteDatabase;
using testing_support::listedMessages;

namespace {

// Listed in the same order as fiveHandles and as the reports arrive; sorted copies of it are
// compared with folder listings to show that nothing else was left behind.
const QStringList fiveDatabases = {"Census.data", "Postcodes.data", "Bible.data", "HTMLcodes.data",
                                   "Dictionary.data"};

// A resources folder and a "VLS Databases" folder of the test's own, set in Session.
class ReferenceDatabasesTest : public ::testing::Test {
protected:
    // The reporter and an empty messages list come first, so listedMessages sees only this test's
    // reports.
    void SetUp() override {
        commonWE::installFailureReporter();
        testing_support::clearMessages();
        QDir(m_root.path()).mkpath(QStringLiteral("Resources"));
        QDir(m_root.path()).mkpath(QStringLiteral("VLS Databases"));
        // A name whose rows select all five shipped databases, as TheApplicationNameSelectsTheRows
        // shows.
        Session::applicationName = QStringLiteral("Bopplet");
        Session::SpecialFolderResources = framework::makeHandle<FolderItem>(resources());
        Session::SpecialFolderDatabases = framework::makeHandle<FolderItem>(databases());
    }
    // The release nils the handles and empties the texts, so each test links from a clean session.
    void TearDown() override {
        Session::release();
        framework::setFailureReporter({});
    }

    FolderItem resources() const {
        return FolderItem(m_root.filePath(QStringLiteral("Resources")));
    }
    FolderItem databases() const {
        return FolderItem(m_root.filePath(QStringLiteral("VLS Databases")));
    }

    // A tiny database whose table Marker says which file it is; extraTables makes it longer.
    static void makeDatabase(const FolderItem& file, const QString& marker, int extraTables = 0) {
        SQLiteDatabase database(file);
        // A failed ASSERT here returns only from this helper; the failure is recorded, but the
        // calling test goes on.
        ASSERT_TRUE(database.createDatabaseFile());
        database.sqlExecute(QStringLiteral("CREATE TABLE Marker (Value TEXT)"));
        database.sqlExecute(QStringLiteral("INSERT INTO Marker VALUES (?)"), {marker});
        // Every extra table adds to the file's length, which is how tests get a copy whose length
        // differs from the shipped one.
        for (int table = 0; table < extraTables; ++table)
            database.sqlExecute(QStringLiteral("CREATE TABLE Extra%1 (Value TEXT)").arg(table));
        ASSERT_FALSE(database.error()) << database.errorMessage().toStdString();
    }
    void shipAll() const {
        for (const QString& file : fiveDatabases)
            makeDatabase(resources().child(file), QStringLiteral("shipped"));
    }
    static QString markerOf(const Handle<SQLiteDatabase>& database) {
        // "(nil)" lets a missing handle fail the comparison readably instead of being
        // dereferenced.
        if (database.isNil())
            return QStringLiteral("(nil)");
        return database->sqlSelect(QStringLiteral("SELECT Value FROM Marker"))
            ->field(QStringLiteral("Value"));
    }
    static std::vector<const Handle<SQLiteDatabase>*> fiveHandles() {
        // Pointers, so the handles are read after doLinkToDatabases has set them; the order
        // matches fiveDatabases.
        return {&Session::myCensus, &Session::myPostcodesDB, &Session::myBibleDB,
                &Session::myHTMLcodesDB, &Session::myDictionary};
    }

    QTemporaryDir m_root;
};

// The report for a database that has neither a shipped file nor a working copy, as for Census
// further down.
QString finding(const char* file) {
    return QStringLiteral("Sorry, but there was a problem finding the '%1' database.")
        .arg(QLatin1String(file));
}

// The report for a file that exists but cannot be opened as a database.
QString connecting(const char* file) {
    return QStringLiteral("Sorry, but there was a problem connecting to the '%1' database.")
        .arg(QLatin1String(file));
}

} // namespace

TEST_F(ReferenceDatabasesTest, TheFirstRunCopiesAllFiveAndOpensThemReadOnly) {
    shipAll();
    common::doLinkToDatabases();
    EXPECT_EQ(listedMessages(), QStringList());
    for (const QString& file : fiveDatabases)
        EXPECT_TRUE(databases().child(file).exists()) << file.toStdString();
    for (const Handle<SQLiteDatabase>* handle : fiveHandles()) {
        EXPECT_EQ(markerOf(*handle), QStringLiteral("shipped"));
        (*handle)->sqlExecute(QStringLiteral("DELETE FROM Marker"));
        // A write through each handle fails, which shows it was opened read-only.
        EXPECT_TRUE((*handle)->error());
    }
    // Screens and the last database are opened only for other application names.
    EXPECT_TRUE(Session::ScreensDB.isNil());
    EXPECT_TRUE(Session::myQuibbetDB.isNil());
}

TEST_F(ReferenceDatabasesTest, AWorkingCopyIsKeptAtEqualLengthAndReplacedAtAnother) {
    shipAll();
    const auto copyOf = [this](const char* file) { return databases().child(QLatin1String(file)); };
    // Census gets a working copy of the same length as the shipped file, which is kept.
    makeDatabase(copyOf("Census.data"), QStringLiteral("working"));
    // Bible gets three extra tables, which make it longer, so it is replaced.
    makeDatabase(copyOf("Bible.data"), QStringLiteral("working"), 3);
    makeDatabase(copyOf("Dictionary.data"), QStringLiteral("working"));
    // Dictionary has no shipped file left, so its existing working copy is opened as it is, with
    // no report.
    QFile::remove(resources().child(QStringLiteral("Dictionary.data")).path());
    // Both Census files come from makeDatabase with no extra tables; unless their lengths match,
    // the kept case would not be tested.
    ASSERT_EQ(copyOf("Census.data").length(),
              resources().child(QStringLiteral("Census.data")).length());

    common::doLinkToDatabases();
    EXPECT_EQ(markerOf(Session::myCensus), QStringLiteral("working"));
    EXPECT_EQ(markerOf(Session::myBibleDB), QStringLiteral("shipped"));
    EXPECT_EQ(markerOf(Session::myDictionary), QStringLiteral("working"));
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(ReferenceDatabasesTest, AShippedFileThatCannotBeCopiedLeavesTheWorkingCopyAsItWas) {
    shipAll();
    const FolderItem shippedCensus = resources().child(QStringLiteral("Census.data"));
    const FolderItem shippedBible = resources().child(QStringLiteral("Bible.data"));
    QFile::remove(shippedCensus.path());
    QFile::remove(shippedBible.path());
    // A link to a path that does not exist, and a folder, stand where shipped files should be, so
    // neither can be copied.
    ASSERT_TRUE(QFile::link(m_root.filePath(QStringLiteral("nowhere")), shippedCensus.path()));
    ASSERT_TRUE(shippedBible.createAsFolder());
    for (const char* file : {"Census.data", "Bible.data"})
        makeDatabase(databases().child(QLatin1String(file)), QStringLiteral("working"));

    common::doLinkToDatabases();
    EXPECT_EQ(markerOf(Session::myCensus), QStringLiteral("working"));
    EXPECT_EQ(markerOf(Session::myBibleDB), QStringLiteral("working"));
    EXPECT_EQ(listedMessages(), QStringList());
    // Nothing is left behind of the copies that could not be made.
    QStringList expected = fiveDatabases;
    expected.sort();
    // Hidden is included so that a dot-named temporary file would show up in the listing too.
    EXPECT_EQ(QDir(databases().path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              expected);
}

TEST_F(ReferenceDatabasesTest, AMissingBrokenOrEmptyDatabaseIsReportedAndTheOthersStillOpen) {
    shipAll();
    QFile::remove(resources().child(QStringLiteral("Census.data")).path());
    QFile::remove(resources().child(QStringLiteral("Bible.data")).path());
    // Bible has no shipped file and a working copy of 8192 bytes that are not a database, so the
    // copy exists but cannot be opened.
    ASSERT_TRUE(testing_support::writeBytes(databases().child(QStringLiteral("Bible.data")).path(),
                                            QByteArray(8192, 'x')));
    // SQLite would take an empty file for a database without tables.
    ASSERT_TRUE(testing_support::writeBytes(
        resources().child(QStringLiteral("HTMLcodes.data")).path(), {}));

    common::doLinkToDatabases();
    // Census has nothing at all and is reported as not found; Bible and the empty HTMLcodes are
    // reported as failing to connect, in the order of fiveDatabases.
    EXPECT_EQ(listedMessages(), (QStringList{finding("Census.data"), connecting("Bible.data"),
                                             connecting("HTMLcodes.data")}));
    EXPECT_TRUE(Session::myCensus.isNil());
    EXPECT_TRUE(Session::myBibleDB.isNil());
    EXPECT_TRUE(Session::myHTMLcodesDB.isNil());
    // Postcodes and Dictionary still open from their shipped files.
    for (const Handle<SQLiteDatabase>* handle : {&Session::myPostcodesDB, &Session::myDictionary})
        EXPECT_EQ(markerOf(*handle), QStringLiteral("shipped"));
}

TEST_F(ReferenceDatabasesTest, ADamagedWorkingCopyOfTheRightLengthIsCopiedAgainAndOpened) {
    shipAll();
    // A fixed seed makes the damaged bytes the same in every run.
    std::mt19937 random(20261214);
    for (const char* file : {"Census.data", "Dictionary.data"}) {
        // The damaged copy has the shipped file's length, so the length check alone would keep it.
        QByteArray damaged(static_cast<qsizetype>(resources().child(QLatin1String(file)).length()),
                           '\0');
        std::generate(damaged.begin(), damaged.end(), [&] { return static_cast<char>(random()); });
        ASSERT_TRUE(
            testing_support::writeBytes(databases().child(QLatin1String(file)).path(), damaged));
    }
    // A shipped file that is damaged too leaves its copy unopened, and is reported once.
    ASSERT_TRUE(testing_support::writeBytes(
        resources().child(QStringLiteral("Dictionary.data")).path(), QByteArray(4096, 'x')));

    common::doLinkToDatabases();
    // Dictionary is reported once, even though both its working copy and its shipped file are
    // damaged.
    EXPECT_EQ(listedMessages(), QStringList{connecting("Dictionary.data")});
    EXPECT_EQ(markerOf(Session::myCensus), QStringLiteral("shipped"));
    EXPECT_TRUE(Session::myDictionary.isNil());
    // The Census copy now matches the shipped file byte for byte.
    EXPECT_EQ(testing_support::readBytes(databases().child(QStringLiteral("Census.data")).path()),
              testing_support::readBytes(resources().child(QStringLiteral("Census.data")).path()));
    QStringList expected = fiveDatabases;
    expected.sort();
    // Exactly the five names are still there, so no temporary file remains.
    EXPECT_EQ(QDir(databases().path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              expected);
}

TEST_F(ReferenceDatabasesTest, TheFirstCopyIsMadeAsTheReplacingOneIsAndLeavesNothingElse) {
    shipAll();
    // Bible has a longer working copy, so it is replaced, while the other four are first copies.
    makeDatabase(databases().child(QStringLiteral("Bible.data")), QStringLiteral("working"), 3);
    // Installed content is often read-only. Copied through a temporary file, the working copy
    // keeps the shipped file's own mode; a plain copy made by the superuser adds the owner's
    // write bit.
    for (const QString& file : fiveDatabases)
        ASSERT_EQ(::chmod(QFile::encodeName(resources().child(file).path()).constData(), 0444), 0);

    common::doLinkToDatabases();
    EXPECT_EQ(listedMessages(), QStringList());
    for (const QString& file : fiveDatabases) {
        SCOPED_TRACE(file.toStdString());
        const QString copy = databases().child(file).path();
        EXPECT_EQ(testing_support::readBytes(copy),
                  testing_support::readBytes(resources().child(file).path()));
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &status), 0);
        // 07777 keeps the permission and special bits and drops the file-type bits of st_mode.
        EXPECT_EQ(status.st_mode & 07777, 0444u);
    }
    QStringList expected = fiveDatabases;
    expected.sort();
    EXPECT_EQ(QDir(databases().path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              expected);
}

TEST_F(ReferenceDatabasesTest, TheApplicationNameSelectsTheRows) {
    shipAll();
    // The last row's database gets a shipped file here too, made by makeDatabase like the five.
    makeDatabase(resources().child(QStringLiteral("Quibbet.data")), QStringLiteral("shipped"), 2);
    const struct {
        const char* name;
        QStringList opened;
    } cases[] = {
        {"bOPPLET", {"Census", "Postcodes", "Bible", "HTMLcodes", "Dictionary"}},
        {"Nobody", {}},
        {"Wendrick Text", {"HTMLcodes", "Dictionary"}},
        {"Plimmoor", {"Screens"}},
        {"Quibbet Desk", {"Quibbet"}},
    };
    for (const auto& [name, opened] : cases) {
        // Each case starts from an empty folder and a released session, so files and handles from
        // the previous case are not counted.
        QDir(databases().path()).removeRecursively();
        databases().createAsFolder();
        Session::release();
        // The first name differs only in letter case from the one SetUp uses and still opens all
        // five; an unknown name opens nothing.
        Session::applicationName = QString::fromLatin1(name);
        // The folders are set again after each release.
        Session::SpecialFolderResources = framework::makeHandle<FolderItem>(resources());
        Session::SpecialFolderDatabases = framework::makeHandle<FolderItem>(databases());

        common::doLinkToDatabases();
        const std::pair<const char*, const Handle<SQLiteDatabase>*> handles[] = {
            {"Census", &Session::myCensus},         {"Postcodes", &Session::myPostcodesDB},
            {"Bible", &Session::myBibleDB},         {"HTMLcodes", &Session::myHTMLcodesDB},
            {"Dictionary", &Session::myDictionary}, {"Screens", &Session::ScreensDB},
            {"Quibbet", &Session::myQuibbetDB},
        };
        QStringList actual;
        for (const auto& [handleName, handle] : handles) {
            if (!handle->isNil())
                actual << QString::fromLatin1(handleName);
        }
        EXPECT_EQ(actual, opened) << name;
        // Each opened database leaves exactly one file in the folder; Screens too, though nothing
        // is shipped for it; a case that opens nothing leaves the folder empty.
        EXPECT_EQ(QDir(databases().path()).entryList(QDir::Files).size(), opened.size()) << name;
        EXPECT_EQ(listedMessages(), QStringList()) << name;
    }
}

TEST_F(ReferenceDatabasesTest, TheScreensDatabaseIsMadeAnewWithItsFourFields) {
    Session::applicationName = QStringLiteral("Plimmoor");
    // An old file under the application name plus " ScreensDB.data", holding a Marker table that
    // must not survive.
    makeDatabase(databases().child(QStringLiteral("Plimmoor ScreensDB.data")),
                 QStringLiteral("old"));
    common::doLinkToDatabases();
    ASSERT_FALSE(Session::ScreensDB.isNil());
    const Handle<framework::RecordSet> fields = Session::ScreensDB->sqlSelect(
        QStringLiteral("SELECT name FROM pragma_table_info('Screens')"));
    QStringList names;
    for (; !fields->eof(); fields->moveNext())
        names << fields->field(QStringLiteral("name"));
    EXPECT_EQ(names, (QStringList{"ScreenID", "UserID", "DateTime", "ScreenImage"}));
    // A nil record set shows that the Marker table is gone, so the file was made anew rather than
    // reused.
    EXPECT_TRUE(Session::ScreensDB->sqlSelect(QStringLiteral("SELECT * FROM Marker")).isNil());
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(ReferenceDatabasesTest, WithoutADatabasesFolderOnlyTheUnexpectedErrorIsListed) {
    shipAll();
    // Without a databases folder the whole link stops, so no per-file report comes, only the catch
    // handler's message.
    Session::SpecialFolderDatabases = nullptr;
    common::doLinkToDatabases();
    const QStringList messages = listedMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        testing_support::isUnexpectedError(messages[0], "Method: common.doLinkToDatabases"));
    // The message carries the reason in brackets.
    EXPECT_TRUE(messages[0].contains(QStringLiteral("(the Databases folder is missing)")))
        << messages[0].toStdString();
    for (const Handle<SQLiteDatabase>* handle : fiveHandles())
        EXPECT_TRUE(handle->isNil());
}

// Opening reads only the first page, so a working copy damaged past it opens; its first query
// finds the damage and has it copied again, once in a run for each database.
TEST_F(ReferenceDatabasesTest, AWorkingCopyDamagedPastItsFirstPageIsCopiedAgainOnceByAQuery) {
    shipAll();
    const auto shipped = [this](const char* file) {
        return resources().child(QLatin1String(file));
    };
    const auto copy = [this](const char* file) { return databases().child(QLatin1String(file)); };
    for (const char* file : {"Bible.data", "Census.data"}) {
        ASSERT_TRUE(QFile::remove(shipped(file).path()));
        // Many pages are needed so that there is something past the first page to damage.
        ASSERT_TRUE(testing_support::writeManyPageDatabase(shipped(file).path()));
    }
    common::doLinkToDatabases();
    ASSERT_FALSE(Session::myBibleDB.isNil());
    // The damage comes after linking, so the handle is already open on the copy.
    ASSERT_TRUE(testing_support::damagePastFirstPage(copy("Bible.data").path()));

    const QString oneRow = QStringLiteral("SELECT Name FROM VLSTable WHERE rowid = ?");
    // Reading row 1000 reaches the damaged pages; the query still returns the row, and afterwards
    // the copy equals the shipped file again.
    const Handle<framework::RecordSet> verse = Session::myBibleDB->sqlSelect(oneRow, {1000});
    ASSERT_FALSE(verse.isNil()) << Session::myBibleDB->errorMessage().toStdString();
    EXPECT_EQ(verse->field(QStringLiteral("Name")), QStringLiteral("Name 1000"));
    EXPECT_EQ(testing_support::readBytes(copy("Bible.data").path()),
              testing_support::readBytes(shipped("Bible.data").path()));

    // Every page of the table but the few just read is read afresh, and found damaged again.
    ASSERT_TRUE(testing_support::damagePastFirstPage(copy("Bible.data").path(), 7));
    // Kept to show afterwards that no second copy was made.
    const QByteArray damagedAgain = testing_support::readBytes(copy("Bible.data").path());
    EXPECT_TRUE(
        Session::myBibleDB->sqlSelect(QStringLiteral("SELECT count(*) FROM VLSTable")).isNil());
    // The second failure is still flagged as damage, but this run has already made Bible's one
    // extra copy, so the file stays damaged.
    EXPECT_TRUE(Session::myBibleDB->isFileDamaged());
    EXPECT_EQ(testing_support::readBytes(copy("Bible.data").path()), damagedAgain);

    // Census has its own extra copy for the run, untouched by Bible's, so its damaged copy is
    // still restored.
    ASSERT_TRUE(testing_support::damagePastFirstPage(copy("Census.data").path()));
    const Handle<framework::RecordSet> name = Session::myCensus->sqlSelect(oneRow, {7});
    ASSERT_FALSE(name.isNil()) << Session::myCensus->errorMessage().toStdString();
    EXPECT_EQ(name->field(QStringLiteral("Name")), QStringLiteral("Name 7"));
    // Repairs made through a query list nothing in the messages window.
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(ReferenceDatabasesTest, AQueryThatTheDatabaseRejectsCopiesNothing) {
    shipAll();
    common::doLinkToDatabases();
    const FolderItem copy = databases().child(QStringLiteral("Census.data"));
    const QByteArray working = testing_support::readBytes(copy.path());
    // A copy made now would show: the shipped file is another one of the same length.
    ASSERT_TRUE(testing_support::writeBytes(resources().child(QStringLiteral("Census.data")).path(),
                                            QByteArray(working.size(), 'x')));
    // A missing table, a missing column and a syntax error: each query fails without the file
    // counting as damaged.
    for (const char* sql :
         {"SELECT Name FROM VLSTable", "SELECT nothing FROM Marker", "SELEKT 1"}) {
        EXPECT_TRUE(Session::myCensus->sqlSelect(QString::fromLatin1(sql)).isNil()) << sql;
        EXPECT_FALSE(Session::myCensus->isFileDamaged()) << sql;
    }
    // The working file is unchanged, so no copy was made.
    EXPECT_EQ(testing_support::readBytes(copy.path()), working);
    EXPECT_EQ(markerOf(Session::myCensus), QStringLiteral("shipped"));
    EXPECT_EQ(listedMessages(), QStringList());
}
