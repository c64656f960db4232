#pragma once

#include "framework/Handle.h"
#include "framework/RecordSet.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace framework {

class FolderItem;

enum class OpenMode { ReadOnly, ReadWrite };

// An SQLite database file. Every operation records whether it failed and why; error() and
// errorMessage() tell about the last one. Parameters are bound to the "?" of a statement in
// order, never pasted into its text.
class SQLiteDatabase {
public:
    SQLiteDatabase();
    explicit SQLiteDatabase(const FolderItem& file);
    virtual ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    const QString& path() const { return m_path; }
    void setDatabaseFile(const FolderItem& file);

    // Opens the file and checks by a query that it is a database (SQLite would otherwise "open"
    // any file). Read-only by default, when an empty file or a database without tables fails
    // too; it never creates a file.
    bool connect(OpenMode mode = OpenMode::ReadOnly);
    // Makes a new database file, or opens the existing one, for reading and writing.
    bool createDatabaseFile();
    bool isConnected() const { return static_cast<bool>(m_connection); }
    void close();

    // Both take exactly one statement: a text that holds a second one fails before anything runs,
    // while comments, blanks and semicolons after the statement are fine.
    // Rows that the statement returns are dropped.
    void sqlExecute(const QString& sql, const QVariantList& parameters = {});
    // Runs one query; nil when it failed.
    Handle<RecordSet> sqlSelect(const QString& sql, const QVariantList& parameters = {});
    // Runs one query and answers the first column of its rows as whole numbers; nothing when it
    // failed. For long lists, where a record set would hold a value object for every field.
    std::optional<std::vector<qint64>> selectIntegers(const QString& sql,
                                                      const QVariantList& parameters = {});

    bool error() const { return m_error; }
    QString errorMessage() const { return m_errorMessage; }

private:
    class Connection;
    class Statement;
    bool open(OpenMode mode, bool mayCreate);
    // Nil, with the failure recorded, when sql does not prepare or its parameters do not bind.
    std::unique_ptr<Statement> prepare(const QString& sql, const QVariantList& parameters);
    void fail(const QString& message);
    void succeed();

    QString m_path;
    std::unique_ptr<Connection> m_connection;
    bool m_error = false;
    QString m_errorMessage;
};

} // namespace framework
