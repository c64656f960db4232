#include "framework/SQLiteDatabase.h"

#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using framework::FolderItem;
using framework::OpenMode;
using framework::SQLiteDatabase;

namespace {

class SQLiteDatabaseTest : public ::testing::Test {
protected:
    FolderItem file(const QString& name) const { return FolderItem(m_folder.filePath(name)); }

    // A small database with one table of names, closed again.
    FolderItem makeNames() const {
        const FolderItem names = file(QStringLiteral("names.data"));
        SQLiteDatabase database(names);
        EXPECT_TRUE(database.createDatabaseFile());
        database.sqlExecute(QStringLiteral("CREATE TABLE Names (Name TEXT, Born INTEGER)"));
        for (const QVariantList& row : {QVariantList{"Ada", 1815}, QVariantList{"Grace", {}}})
            database.sqlExecute(QStringLiteral("INSERT INTO Names VALUES (?, ?)"), row);
        EXPECT_FALSE(database.error()) << database.errorMessage().toStdString();
        return names;
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(SQLiteDatabaseTest, SelectsRowsWithFieldsByNameAndNullAsEmptyText) {
    SQLiteDatabase database(makeNames());
    ASSERT_TRUE(database.connect());
    framework::Handle<framework::RecordSet> names =
        database.sqlSelect(QStringLiteral("SELECT Name, Born FROM Names ORDER BY Name"));
    ASSERT_FALSE(names.isNil());
    EXPECT_EQ(names->recordCount(), 2);
    EXPECT_EQ(names->field(QStringLiteral("name")), QStringLiteral("Ada"));
    EXPECT_EQ(names->field(QStringLiteral("Born")), QStringLiteral("1815"));
    names->moveNext();
    EXPECT_EQ(names->field(QStringLiteral("Name")), QStringLiteral("Grace"));
    EXPECT_EQ(names->field(QStringLiteral("Born")), QString());
    EXPECT_THROW(names->field(QStringLiteral("Died")), framework::NilObjectException);
    names->moveNext();
    EXPECT_TRUE(names->eof());
    EXPECT_THROW(names->field(QStringLiteral("Name")), framework::OutOfBoundsException);
}

TEST_F(SQLiteDatabaseTest, BoundParametersStayDataAndNeverBecomeSql) {
    SQLiteDatabase database(makeNames());
    ASSERT_TRUE(database.connect());
    const QString hostile = QStringLiteral("x' OR '1'='1");
    framework::Handle<framework::RecordSet> found =
        database.sqlSelect(QStringLiteral("SELECT Name FROM Names WHERE Name = ?"), {hostile});
    ASSERT_FALSE(found.isNil());
    EXPECT_EQ(found->recordCount(), 0);
    found = database.sqlSelect(QStringLiteral("SELECT Name FROM Names WHERE Born = ?"), {1815});
    EXPECT_EQ(found->field(QStringLiteral("Name")), QStringLiteral("Ada"));
}

TEST_F(SQLiteDatabaseTest, SelectsTheFirstColumnOfEveryRowAsWholeNumbers) {
    SQLiteDatabase database(makeNames());
    ASSERT_TRUE(database.connect());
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
        database.sqlExecute(QStringLiteral("SELECT 1"));
        EXPECT_FALSE(database.selectIntegers(QString::fromLatin1(sql), parameters)) << sql;
        EXPECT_TRUE(database.error()) << sql;
    }
    database.sqlExecute(QStringLiteral("SELECT count(*) FROM Names"));
    EXPECT_FALSE(database.error());
    EXPECT_EQ(database.errorMessage(), QString());
    // SQLite stops reading at a NUL character; what follows it is no comment either.
    const char hidden[] = "SELECT 1\0; DROP TABLE Names";
    EXPECT_TRUE(database.sqlSelect(QString::fromUtf8(hidden, sizeof hidden - 1)).isNil());
    EXPECT_TRUE(database.error());
}

TEST_F(SQLiteDatabaseTest, OneStatementMayBeFollowedByCommentsSemicolonsAndBlanks) {
    SQLiteDatabase database(makeNames());
    ASSERT_TRUE(database.connect());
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
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(testing_support::readBytes(text.path()), QByteArray(4096, 'x'));
    // A writer may start from an empty file.
    SQLiteDatabase database(empty);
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
