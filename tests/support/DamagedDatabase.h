#pragma once

#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <random>

// Reference databases as the program ships them, big enough to span many pages, and the damage
// that a failing disc does to one.
namespace testing_support {

// SQLite's page length, which every database these tests make keeps.
inline constexpr qint64 databasePageBytes = 4096;

// A database with the table VLSTable of rows verses, each of the columns of a verse
// (BookNumber "OT…" for the first half and "NT…" for the rest, BookName, Chapter, VerseNumber,
// Verse) and Name: its schema fits the first page and its rows fill a hundred more. Answers
// whether it was made.
inline bool writeManyPageDatabase(const QString& path, int rows = 2000) {
    framework::SQLiteDatabase maker{framework::FolderItem(path)};
    if (!maker.createDatabaseFile())
        return false;
    maker.sqlExecute(
        QStringLiteral("CREATE TABLE VLSTable (BookNumber TEXT, BookName TEXT, "
                       "Chapter INTEGER, VerseNumber INTEGER, Verse TEXT, Name TEXT)"));
    maker.sqlExecute(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO VLSTable SELECT CASE WHEN i <= ? THEN 'OT01' ELSE 'NT01' END, "
            "'Book', 1, i, printf('Verse %d ', i) || hex(zeroblob(75)), printf('Name %d', i) "
            "FROM n"),
        {rows, rows / 2});
    return !maker.error();
}

// Writes random bytes over the file at path from its second page to its end; its length and
// its first page, all that opening reads, stay as they were. Answers whether it was written.
inline bool damagePastFirstPage(const QString& path, unsigned seed = 2026) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.size() <= databasePageBytes ||
        !file.seek(databasePageBytes))
        return false;
    QByteArray noise(file.size() - databasePageBytes, '\0');
    std::mt19937 random(seed);
    std::generate(noise.begin(), noise.end(), [&] { return static_cast<char>(random()); });
    return file.write(noise) == noise.size();
}

} // namespace testing_support
