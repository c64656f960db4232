#pragma once

#include "framework/Handle.h"
#include "framework/RecordSet.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace framework {

class FolderItem;

enum class OpenMode { ReadOnly, ReadWrite };

// An SQLite database file. Every operation records whether it failed and why; error() and
// errorMessage() tell about the last one. Parameters are bound to the "?" of a statement in
// order, never pasted into its text. A database that can put its file right again (a copy of a
// file kept elsewhere, say) is given a repair, which a query calls when it finds the file damaged.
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
    // Whether the last operation failed because SQLite found the file damaged or not a database
    // at all, as opposed to a statement that it rejected.
    bool isFileDamaged() const { return m_fileDamaged; }

    // Called on the thread of the query, when a query fails because the file is damaged, whether
    // SQLite found it so while preparing the statement or while stepping through its rows.
    // Answering true says that the file has been put right: the database then connects again, in
    // the mode it was connected in, and runs the query once more. Answering false keeps the
    // failure as it was. The repair itself decides how often it will try.
    void setRepair(std::function<bool()> repair) { m_repair = std::move(repair); }

private:
    class Connection;
    class Statement;
    enum class Failure { Other, DamagedFile };

    bool open(OpenMode mode, bool mayCreate);
    // Runs query once more after a repair when it failed on a damaged file.
    template <class Result> Result repairing(const std::function<Result()>& query);
    Handle<RecordSet> selectOnce(const QString& sql, const QVariantList& parameters);
    std::optional<std::vector<qint64>> selectIntegersOnce(const QString& sql,
                                                          const QVariantList& parameters);
    // Nil, with the failure recorded, when sql does not prepare or its parameters do not bind.
    std::unique_ptr<Statement> prepare(const QString& sql, const QVariantList& parameters);
    void fail(const QString& message, Failure failure = Failure::Other);
    // Records the failure of an SQLite call that answered result.
    void failWithResult(int result);
    void succeed();

    QString m_path;
    OpenMode m_mode = OpenMode::ReadOnly;
    std::unique_ptr<Connection> m_connection;
    std::function<bool()> m_repair;
    bool m_error = false;
    bool m_fileDamaged = false;
    QString m_errorMessage;
};

} // namespace framework
