/*
 * Tests SQLiteDatabase against files in a per-fixture temporary folder: a small Names table from
 * makeNames, and a hundred-page database from a support helper with a good copy kept beside it.
 * The tests cover selecting rows and fields, bound parameters and selectIntegers. They cover the
 * error flag and message that each failure sets and each success clears, and the one-statement
 * rule with trailing comments and semicolons. They check that connect refuses files that are not
 * databases, and that damage to a file is told apart from a rejected query and, with setRepair,
 * repaired before the query runs again.
 */
#include "framework/SQLiteDatabase.h"

#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "support/DamagedDatabase.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using framework::FolderItem;
using framework::OpenMode;
using framework::SQLiteDatabase;

namespace {

// The fixture owns a QTemporaryDir, so every test starts in its own empty folder.
class SQLiteDatabaseTest : public ::testing::Test {
protected:
    // This only builds a path inside the folder; nothing is created on disk.
    FolderItem file(const QString& name) const { return FolderItem(m_folder.filePath(name)); }

    // A small database with one table of names, closed again.
    FolderItem makeNames() const {
        const FolderItem names = file(QStringLiteral("names.data"));
        SQLiteDatabase database(names);
        EXPECT_TRUE(database.createDatabaseFile());
        database.sqlExecute(QStringLiteral("CREATE TABLE Names (Name TEXT, Born INTEGER)"));
        // Grace's row binds an empty QVariant, so her Born value is NULL, which the select test
        // reads back as empty text.
        for (const QVariantList& row : {QVariantList{"Ada", 1815}, QVariantList{"Grace", {}}})
            database.sqlExecute(QStringLiteral("INSERT INTO Names VALUES (?, ?)"), row);
        // EXPECT rather than ASSERT is used because gtest's ASSERT macros can only be used in
        // functions returning void, and this helper returns the item.
        EXPECT_FALSE(database.error()) << database.errorMessage().toStdString();
        return names;
    }

    // A database of a hundred pages and a good copy of it kept aside.
    FolderItem makeManyPages(const QString& name) const {
        const FolderItem made = file(name);
        EXPECT_TRUE(testing_support::writeManyPageDatabase(made.path()));
        // The .good copy is what the repair in the repair test copies back over a damaged file.
        EXPECT_TRUE(made.copyFileOver(file(name + QStringLiteral(".good"))));
        return made;
    }

    QTemporaryDir m_folder;
};

// This query reads every row of VLSTable, so it reaches pages past the first, where the damage
// helpers write.
const QString everyRow = QStringLiteral("SELECT count(*) AS n, max(Verse) FROM VLSTable");

} // namespace

TEST_F(SQLiteDatabaseTest, SelectsRowsWithFieldsByNameAndNullAsEmptyText) {
    SQLiteDatabase database(makeNames());
    ASSERT_TRUE(database.connect());
    framework::Handle<framework::RecordSet> names =
        database.sqlSelect(QStringLiteral("SELECT Name, Born FROM Names ORDER BY Name"));
    ASSERT_FALSE(names.isNil());
    EXPECT_EQ(names->recordCount(), 2);
    // Field names match without regard to case, so "name" finds the Name column, and a number
    // comes back as its text.
    EXPECT_EQ(names->field(QStringLiteral("name")), QStringLiteral("Ada"));
    EXPECT_EQ(names->field(QStringLiteral("Born")), QStringLiteral("1815"));
    names->moveNext();
    EXPECT_EQ(names->field(QStringLiteral("Name")), QStringLiteral("Grace"));
    // NULL reads as empty text. An unknown column throws NilObjectException, and reading past the
    // last row throws OutOfBoundsException.
    EXPECT_EQ(names->field(QStringLiteral("Born")), QString());
    EXPECT_THROW(names->field(QStringLiteral("Died")), framework::NilObjectException);
    names->moveNext();
    EXPECT_TRUE(names->eof());
    EXPECT_THROW(names->field(QStringLiteral("Name")), framework::OutOfBoundsException);
}

TEST_F(SQLiteDatabaseTest, BoundParametersStayDataAndNeverBecomeSql) {
    SQLiteDatabase database(makeNames());
    ASSERT_TRUE(database.connect());
    // The quotes in this text would change the WHERE clause if the text were joined into the SQL.
    // Bound as a parameter, it is compared as a whole against Name and matches no row.
    const QString hostile = QStringLiteral("x' OR '1'='1");
    framework::Handle<framework::RecordSet> found =
        database.sqlSelect(QStringLiteral("SELECT Name FROM Names WHERE Name = ?"), {hostile});
    ASSERT_FALSE(found.isNil());
    EXPECT_EQ(found->recordCount(), 0);
    // An integer parameter binds as well and finds Ada by her year.
    found = database.sqlSelect(QStringLiteral("SELECT Name FROM Names WHERE Born = ?"), {1815});
    EXPECT_EQ(found->field(QStringLiteral("Name")), QStringLiteral("Ada"));
}

TEST_F(SQLiteDatabaseTest, SelectsTheFirstColumnOfEveryRowAsWholeNumbers) {
    SQLiteDatabase database(makeNames());
    ASSERT_TRUE(database.connect());
    // Only the first column counts: rowid gives 1 and 2 while Name is ignored. A query with no
    // rows gives an empty vector, not a failure.
    EXPECT_EQ(database.selectIntegers(QStringLiteral("SELECT rowid, Name FROM Names")),
              (std::vector<qint64>{1, 2}));
    EXPECT_EQ(database.selectIntegers(QStringLiteral("SELECT Born FROM Names WHERE Name = ?"),
                                      {QStringLiteral("Ada")}),
              (std::vector<qint64>{1815}));
    EXPECT_EQ(database.selectIntegers(QStringLiteral("SELECT rowid FROM Names WHERE Born > 2000")),
              std::vector<qint64>());
    EXPECT_FALSE(database.error());
}

TEST_F(SQLiteDatabaseTest, FailuresSetTheErrorFlagAndMessageAndASuccessClearsThem) {
    SQLiteDatabase database(makeNames());
    ASSERT_TRUE(database.connect());
    // Each entry fails for its own reason. One names a missing table, one writes on a connection
    // opened without ReadWrite, and one has a placeholder with no value. The rest put a second
    // statement after the first: real SQL, SQL after a comment line, text that is no statement, or
    // SQL after an empty statement and a block comment.
    const struct {
        const char* sql;
        QVariantList parameters;
    } failing[] = {
        {"SELECT * FROM NoSuchTable", {}},
        {"INSERT INTO Names VALUES ('Read', 'only')", {}},
        {"SELECT * FROM Names WHERE Name = ?", {}},
        {"SELECT 1; DROP TABLE Names", {}},
        {"SELECT 1; -- a note\nDROP TABLE Names", {}},
        {"SELECT 1; not a statement", {}},
        {"SELECT 1;; /* ; */ SELECT 2", {}},
    };
    for (const auto& [sql, parameters] : failing) {
        EXPECT_TRUE(database.sqlSelect(QString::fromLatin1(sql), parameters).isNil()) << sql;
        EXPECT_TRUE(database.error()) << sql;
        EXPECT_FALSE(database.errorMessage().isEmpty()) << sql;
        // A success between the two calls clears the flag, so the error seen after selectIntegers
        // is its own and not left over from sqlSelect.
        database.sqlExecute(QStringLiteral("SELECT 1"));
        // selectIntegers gives a result that tests false when the query fails.
        EXPECT_FALSE(database.selectIntegers(QString::fromLatin1(sql), parameters)) << sql;
        EXPECT_TRUE(database.error()) << sql;
    }
    // A success clears both the flag and the message, down to an empty string.
    database.sqlExecute(QStringLiteral("SELECT count(*) FROM Names"));
    EXPECT_FALSE(database.error());
    EXPECT_EQ(database.errorMessage(), QString());
    // SQLite stops reading at a NUL character; what follows it is no comment either.
    const char hidden[] = "SELECT 1\0; DROP TABLE Names";
    // The length is passed so that the NUL and the text after it reach the database; without it
    // fromUtf8 would stop at the NUL.
    EXPECT_TRUE(database.sqlSelect(QString::fromUtf8(hidden, sizeof hidden - 1)).isNil());
    EXPECT_TRUE(database.error());
}

TEST_F(SQLiteDatabaseTest, OneStatementMayBeFollowedByCommentsSemicolonsAndBlanks) {
    SQLiteDatabase database(makeNames());
    ASSERT_TRUE(database.connect());
    // Each text holds one statement followed only by semicolons, blanks or comments, and a comment
    // may hold a semicolon or a quote. All must succeed and count both rows.
    for (const char* sql :
         {"SELECT count(*) AS n FROM Names; -- note", "SELECT count(*) AS n FROM Names;;",
          "SELECT count(*) AS n FROM Names; /* a; 'b */ ;\n\t ",
          "-- first\nSELECT count(*) AS n FROM Names -- ; DROP TABLE Names"}) {
        const framework::Handle<framework::RecordSet> count =
            database.sqlSelect(QString::fromLatin1(sql));
        ASSERT_FALSE(count.isNil()) << sql << ": " << database.errorMessage().toStdString();
        EXPECT_EQ(count->field(QStringLiteral("n")), QStringLiteral("2")) << sql;
    }
}

TEST_F(SQLiteDatabaseTest, OnlyADatabaseFileConnectsAndConnectingNeverCreatesOne) {
    const FolderItem text = file(QStringLiteral("text.data"));
    // A file of 4096 'x' bytes, an empty file, a missing path and the folder itself must all fail
    // to connect in the default mode.
    ASSERT_TRUE(testing_support::writeBytes(text.path(), QByteArray(4096, 'x')));
    const FolderItem empty = file(QStringLiteral("empty.data"));
    ASSERT_TRUE(testing_support::writeBytes(empty.path(), {}));
    const FolderItem missing = file(QStringLiteral("missing.data"));
    for (const FolderItem& item : {text, empty, missing, FolderItem(m_folder.path())}) {
        SQLiteDatabase database(item);
        EXPECT_FALSE(database.connect()) << item.path().toStdString();
        EXPECT_FALSE(database.isConnected());
        EXPECT_TRUE(database.error());
    }
    // After the loop, no file was created for the missing path and the text file was not written.
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(testing_support::readBytes(text.path()), QByteArray(4096, 'x'));
    // A writer may start from an empty file.
    SQLiteDatabase database(empty);
    // Unlike the default mode, ReadWrite accepts the empty file and a table can be made in it.
    ASSERT_TRUE(database.connect(OpenMode::ReadWrite)) << database.errorMessage().toStdString();
    database.sqlExecute(QStringLiteral("CREATE TABLE Names (Name TEXT)"));
    EXPECT_FALSE(database.error());
}

TEST_F(SQLiteDatabaseTest, AReadWriteConnectionWritesAndTheChangeIsReadBack) {
    const FolderItem names = makeNames();
    {
        SQLiteDatabase database(names);
        ASSERT_TRUE(database.connect(OpenMode::ReadWrite));
        database.sqlExecute(QStringLiteral("DELETE FROM Names WHERE Name = ?"), {"Ada"});
        EXPECT_FALSE(database.error());
    }
    SQLiteDatabase database(names);
    ASSERT_TRUE(database.connect());
    EXPECT_EQ(database.sqlSelect(QStringLiteral("SELECT * FROM Names"))->recordCount(), 1);
}

// Opening reads the first page only; the damage shows when a query reads further, or when the
// file changes under the open connection down to its first byte. Connecting to a file whose
// schema is damaged fails as the statement is prepared.
TEST_F(SQLiteDatabaseTest, AFileDamagedPastItsFirstPageOrOverwrittenIsToldFromARejectedQuery) {
    const FolderItem rows = makeManyPages(QStringLiteral("rows.data"));
    SQLiteDatabase database(rows);
    ASSERT_TRUE(database.connect());
    // A query the database rejects sets error() but not isFileDamaged().
    database.sqlSelect(QStringLiteral("SELECT * FROM NoSuchTable"));
    EXPECT_TRUE(database.error());
    EXPECT_FALSE(database.isFileDamaged());

    // After the damage, a query over every row fails and is marked as damage. selectIntegers fails
    // the same way, and the later success clears the damage flag as it clears error.
    ASSERT_TRUE(testing_support::damagePastFirstPage(rows.path()));
    EXPECT_TRUE(database.sqlSelect(everyRow).isNil());
    EXPECT_TRUE(database.isFileDamaged()) << database.errorMessage().toStdString();
    EXPECT_FALSE(database.selectIntegers(QStringLiteral("SELECT rowid FROM VLSTable")));
    EXPECT_TRUE(database.isFileDamaged());
    database.sqlExecute(QStringLiteral("SELECT 1"));
    EXPECT_FALSE(database.isFileDamaged());

    // Overwriting the whole file with 8192 'x' bytes under the open connection is reported as
    // damage too.
    ASSERT_TRUE(testing_support::writeBytes(rows.path(), QByteArray(8192, 'x')));
    EXPECT_TRUE(database.sqlSelect(everyRow).isNil());
    EXPECT_TRUE(database.isFileDamaged()) << database.errorMessage().toStdString();

    // A schema of many tables fills pages past the first.
    const FolderItem tables = file(QStringLiteral("tables.data"));
    {
        SQLiteDatabase maker(tables);
        ASSERT_TRUE(maker.createDatabaseFile());
        // A hundred tables of six columns push the schema past the first page, so damaging past
        // that page reaches the schema and connect itself fails with damage.
        for (int table = 0; table < 100; ++table)
            maker.sqlExecute(QStringLiteral("CREATE TABLE Table%1 (A TEXT, B TEXT, C TEXT, "
                                            "D TEXT, E TEXT, F TEXT)")
                                 .arg(table));
        ASSERT_FALSE(maker.error());
    }
    ASSERT_TRUE(testing_support::damagePastFirstPage(tables.path()));
    SQLiteDatabase damagedSchema(tables);
    EXPECT_FALSE(damagedSchema.connect());
    EXPECT_TRUE(damagedSchema.isFileDamaged()) << damagedSchema.errorMessage().toStdString();
}

TEST_F(SQLiteDatabaseTest, AQueryOnADamagedFileRunsAgainOnceTheRepairPutsTheFileRight) {
    const FolderItem rows = makeManyPages(QStringLiteral("rows.data"));
    const FolderItem good = file(QStringLiteral("rows.data.good"));
    int repairs = 0;
    bool repairWorks = true;
    // The repair counts its calls and, while repairWorks holds, copies the good copy back over the
    // file. Its bool result tells the database whether the file was put right.
    const auto repair = [&] {
        ++repairs;
        return repairWorks && good.copyFileOver(rows);
    };
    SQLiteDatabase database(rows);
    database.setRepair(repair);
    ASSERT_TRUE(database.connect());
    EXPECT_EQ(repairs, 0);
    // A rejected statement is no damage: the file stays as it is.
    EXPECT_TRUE(database.sqlSelect(QStringLiteral("SELECT * FROM NoSuchTable")).isNil());
    EXPECT_EQ(repairs, 0);

    // SQLite keeps the pages it has read while the first page says that the file is unchanged,
    // so each damage here is met by a query that reads pages not read before.
    ASSERT_TRUE(testing_support::damagePastFirstPage(rows.path()));
    // rowid 1000 lies on pages the earlier queries have not read, so the damage is met. The repair
    // then runs once and the query runs again, answering with no error left.
    const framework::Handle<framework::RecordSet> answer =
        database.sqlSelect(QStringLiteral("SELECT Name FROM VLSTable WHERE rowid = ?"), {1000});
    ASSERT_FALSE(answer.isNil()) << database.errorMessage().toStdString();
    EXPECT_EQ(answer->field(QStringLiteral("Name")), QStringLiteral("Name 1000"));
    EXPECT_FALSE(database.error());
    EXPECT_EQ(repairs, 1);

    ASSERT_TRUE(testing_support::damagePastFirstPage(rows.path()));
    // The second damage is met by reading every rowid. The repair runs a second time and all 2000
    // rows come back.
    const auto ids = database.selectIntegers(QStringLiteral("SELECT rowid FROM VLSTable"));
    ASSERT_TRUE(ids) << database.errorMessage().toStdString();
    EXPECT_EQ(ids->size(), 2000u);
    EXPECT_EQ(repairs, 2);

    // A repair that cannot put it right leaves the failure as it was.
    repairWorks = false;
    // A new connection is opened while the repair now fails. The query fails and stays marked as
    // damaged, yet the repair is still tried once, making three calls in all.
    SQLiteDatabase unrepaired(rows);
    unrepaired.setRepair(repair);
    ASSERT_TRUE(unrepaired.connect());
    ASSERT_TRUE(testing_support::damagePastFirstPage(rows.path()));
    EXPECT_TRUE(unrepaired.sqlSelect(everyRow).isNil());
    EXPECT_TRUE(unrepaired.error());
    EXPECT_TRUE(unrepaired.isFileDamaged());
    EXPECT_EQ(repairs, 3);
}
