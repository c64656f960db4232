/*
 * Wraps one SQLite connection. open() opens the file and then proves it is a database by counting
 * its schema entries. Every query goes through prepare(), which insists on exactly one statement
 * and binds the parameters; the rows are then stepped into memory. Each query or open ends in
 * fail() or succeed(), so the error flags describe the last one. repairing() wraps the public
 * queries: when a failure marks the file damaged and the repair answers true, it reconnects in the
 * earlier mode and runs the query a second time.
 */
#include "framework/SQLiteDatabase.h"

#include "framework/FolderItem.h"

#include <sqlite3.h>

#include <utility>
#include <vector>

namespace framework {

// Owns one open sqlite3 connection.
class SQLiteDatabase::Connection final {
public:
    // Takes the handle even when opening failed, since SQLite still allocates one that needs
    // closing; sqlite3_close_v2 on null does nothing.
    explicit Connection(sqlite3* native) : m_native(native) {}
    ~Connection() { sqlite3_close_v2(m_native); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* native() const { return m_native; }
    // SQLite's message for the last failed call on this connection, copied into a QString before
    // later calls can change it.
    QString lastError() const { return QString::fromUtf8(sqlite3_errmsg(m_native)); }

private:
    sqlite3* m_native;
};

namespace {

// Whether SQLite reads a statement in text, as opposed to nothing but blanks, comments and
// semicolons. Asking SQLite itself keeps a comment that holds a quote or a semicolon what it is.
bool holdsStatement(sqlite3* connection, const char* text, const char* end) {
    // Each pass prepares from text up to end. A piece that holds only blanks, comments or
    // semicolons yields no statement and a tail further on, so the loop moves ahead until it
    // reaches end or finds real content.
    while (text < end) {
        sqlite3_stmt* next = nullptr;
        const char* tail = nullptr;
        const int result =
            sqlite3_prepare_v2(connection, text, static_cast<int>(end - text), &next, &tail);
        // A real statement was compiled and must be freed before deciding; finalizing null does
        // nothing.
        sqlite3_finalize(next);
        // Text that does not even prepare is more than a comment, and so is text after a NUL
        // character, where SQLite stops reading.
        if (result != SQLITE_OK || next || !tail || tail <= text)
            return true;
        text = tail;
    }
    return false;
}

// SQLite's word for a file that is damaged or no database at all, as opposed to a statement that it
// rejects; the lower byte is the primary result code also where extended codes are on.
bool isDamage(int result) {
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB, 267, masks to
    // SQLITE_CORRUPT, 11.
    const int primary = result & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Binds one value at SQLite's 1-based index and answers SQLite's result code. A null QVariant
// becomes NULL whatever its type.
int bindParameter(sqlite3_stmt* statement, int index, const QVariant& value) {
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    // Booleans and the listed integer types go in as 64-bit integers, with true as 1. Other types,
    // such as ULongLong or Float, reach the default case and bind as their text.
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which it needs because bytes is a local
        // that ends on return.
        return sqlite3_bind_blob64(statement, index, bytes.constData(),
                                   static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(statement, index, text.constData(),
                                   static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    }
}

// Converts by the storage class the value has in this row, so one column may give different
// QVariant types from row to row.
QVariant columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        // Integers come back as qlonglong, so a Bool bound earlier reads back as 1 or 0.
        return QVariant::fromValue<qlonglong>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        // The blob pointer is taken before its size; a zero-length blob gives a null pointer and
        // an empty array.
        return QByteArray(bytes, sqlite3_column_bytes(statement, column));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        // Passing the byte length keeps any embedded NUL characters in the text.
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    }
    }
}

} // namespace

// Owns one prepared statement.
class SQLiteDatabase::Statement final {
public:
    // Prepares only the first statement. Its tail points into text, which lives only until this
    // constructor ends, so the check for a second statement happens here.
    Statement(sqlite3* connection, const QString& sql) {
        const QByteArray text = sql.toUtf8();
        const char* const end = text.constData() + text.size();
        const char* tail = nullptr;
        m_result = sqlite3_prepare_v2(connection, text.constData(), static_cast<int>(text.size()),
                                      &m_native, &tail);
        // SQLITE_OK with no handle means sql held only blanks, comments or semicolons.
        if (m_result == SQLITE_OK && !m_native)
            m_emptyStatement = true;
        else if (m_result == SQLITE_OK && tail && holdsStatement(connection, tail, end))
            m_extraStatements = true;
    }
    ~Statement() { sqlite3_finalize(m_native); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* native() const { return m_native; }
    int result() const { return m_result; }
    // Needs both an OK result and a handle, so an empty text is not taken for a statement.
    bool isPrepared() const { return m_result == SQLITE_OK && m_native; }
    bool isEmpty() const { return m_emptyStatement; }
    bool hasExtraStatements() const { return m_extraStatements; }

private:
    sqlite3_stmt* m_native = nullptr;
    int m_result = SQLITE_OK;
    bool m_emptyStatement = false;
    bool m_extraStatements = false;
};

SQLiteDatabase::SQLiteDatabase() = default;

SQLiteDatabase::SQLiteDatabase(const FolderItem& file) : m_path(file.path()) {}

SQLiteDatabase::~SQLiteDatabase() = default;

void SQLiteDatabase::setDatabaseFile(const FolderItem& file) {
    close();
    m_path = file.path();
}

bool SQLiteDatabase::connect(OpenMode mode) {
    return open(mode, false);
}

bool SQLiteDatabase::createDatabaseFile() {
    return open(OpenMode::ReadWrite, true);
}

// Shared by connect and createDatabaseFile. It closes any old connection first, so every failure
// leaves the database unconnected.
bool SQLiteDatabase::open(OpenMode mode, bool mayCreate) {
    close();
    if (m_path.isEmpty()) {
        fail(QStringLiteral("no database file was given"));
        return false;
    }
    // Kept so that repairing() can reconnect in the same mode.
    m_mode = mode;
    int flags = mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (mayCreate)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* native = nullptr;
    const int result = sqlite3_open_v2(m_path.toUtf8().constData(), &native, flags, nullptr);
    // sqlite3_open_v2 hands out a connection even when it fails; it must be closed all the same.
    auto connection = std::make_unique<Connection>(native);
    if (result != SQLITE_OK) {
        // With no handle at all, the message comes from the result code instead of the connection.
        fail(QStringLiteral("cannot open the database '%1': %2")
                 .arg(m_path, native ? connection->lastError()
                                     : QString::fromUtf8(sqlite3_errstr(result))));
        return false;
    }
    m_connection = std::move(connection);
    // Only reading the schema tells a database from any other file. SQLite takes an empty file
    // for a database without tables, which is all a writer needs to start; a reader would find
    // nothing in it.
    const Handle<RecordSet> schema =
        selectOnce(QStringLiteral("SELECT count(*) AS entries FROM sqlite_master"), {});
    // For example, read-only on an empty file: the query succeeds with entries "0", so empty is
    // true; read-write accepts the same file.
    const bool empty = !m_error && mode == OpenMode::ReadOnly &&
                       schema->field(QStringLiteral("entries")) == QLatin1String("0");
    if (m_error || empty) {
        const QString reason = empty ? QStringLiteral("it is empty") : m_errorMessage;
        // Both reason and the damage flag are read before fail() overwrites them. In the empty
        // case, succeed() has cleared the flag, so the failure is Other.
        const Failure failure = m_fileDamaged ? Failure::DamagedFile : Failure::Other;
        close();
        fail(QStringLiteral("'%1' is not a database: %2").arg(m_path, reason), failure);
        return false;
    }
    return true;
}

// Destroying the Connection closes the handle; the error flags are left as they were.
void SQLiteDatabase::close() {
    m_connection.reset();
}

// Overwrites all three fields, so only the latest failure is described.
void SQLiteDatabase::fail(const QString& message, Failure failure) {
    m_error = true;
    m_fileDamaged = failure == Failure::DamagedFile;
    m_errorMessage = message;
}

void SQLiteDatabase::failWithResult(int result) {
    // Reads the connection's message, so it is called only while m_connection is set.
    fail(m_connection->lastError(), isDamage(result) ? Failure::DamagedFile : Failure::Other);
}

void SQLiteDatabase::succeed() {
    m_error = false;
    m_fileDamaged = false;
    m_errorMessage.clear();
}

// For example, a query meets SQLITE_CORRUPT: m_fileDamaged is set, the repair answers true, open()
// reconnects in m_mode, and the query runs a second and last time, whose outcome the caller gets.
// If reconnecting fails, the first result is returned with the error flags describing the failed
// open.
template <class Result> Result SQLiteDatabase::repairing(const std::function<Result()>& query) {
    Result result = query();
    if (!m_fileDamaged || !m_repair || !m_repair())
        return result;
    // The connection goes on reading the file that it opened, which the repair may have replaced.
    if (!open(m_mode, false))
        return result;
    return query();
}

void SQLiteDatabase::sqlExecute(const QString& sql, const QVariantList& parameters) {
    // Runs as a select and drops the record set, so error recording and repair work as for a
    // query.
    sqlSelect(sql, parameters);
}

Handle<RecordSet> SQLiteDatabase::sqlSelect(const QString& sql, const QVariantList& parameters) {
    // The lambda captures by reference; it runs within this call, at most twice.
    return repairing<Handle<RecordSet>>([&] { return selectOnce(sql, parameters); });
}

std::optional<std::vector<qint64>> SQLiteDatabase::selectIntegers(const QString& sql,
                                                                  const QVariantList& parameters) {
    return repairing<std::optional<std::vector<qint64>>>(
        [&] { return selectIntegersOnce(sql, parameters); });
}

// Steps every row into memory before answering, so the Statement is finalized on return and the
// RecordSet holds no SQLite handle.
Handle<RecordSet> SQLiteDatabase::selectOnce(const QString& sql, const QVariantList& parameters) {
    const std::unique_ptr<Statement> statement = prepare(sql, parameters);
    if (!statement)
        return nullptr;
    sqlite3_stmt* native = statement->native();
    QStringList columns;
    // Names come from the prepared statement, so they exist even when no row is returned; an AS
    // alias gives the name.
    for (int column = 0; column < sqlite3_column_count(native); ++column)
        columns << QString::fromUtf8(sqlite3_column_name(native, column));
    std::vector<RecordSet::Row> rows;
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(native)) == SQLITE_ROW) {
        RecordSet::Row row;
        for (int column = 0; column < columns.size(); ++column)
            row.push_back(columnValue(native, column));
        rows.push_back(std::move(row));
    }
    // Any step result other than DONE, such as a constraint failure or damage found partway
    // through, drops the rows read so far.
    if (result != SQLITE_DONE) {
        failWithResult(result);
        return nullptr;
    }
    succeed();
    return makeHandle<RecordSet>(std::move(columns), std::move(rows));
}

std::optional<std::vector<qint64>>
SQLiteDatabase::selectIntegersOnce(const QString& sql, const QVariantList& parameters) {
    const std::unique_ptr<Statement> statement = prepare(sql, parameters);
    if (!statement)
        return std::nullopt;
    sqlite3_stmt* native = statement->native();
    // A statement with no result column, such as an INSERT, fails here before it ever runs.
    if (sqlite3_column_count(native) < 1) {
        fail(QStringLiteral("the query returns no column"));
        return std::nullopt;
    }
    std::vector<qint64> values;
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(native)) == SQLITE_ROW)
        values.push_back(sqlite3_column_int64(native, 0));
    if (result != SQLITE_DONE) {
        failWithResult(result);
        return std::nullopt;
    }
    succeed();
    return values;
}

// Each check records its failure and answers nil, and the Statement's destructor then finalizes
// whatever was prepared.
std::unique_ptr<SQLiteDatabase::Statement> SQLiteDatabase::prepare(const QString& sql,
                                                                   const QVariantList& parameters) {
    if (!m_connection) {
        fail(QStringLiteral("the database is not connected"));
        return nullptr;
    }
    sqlite3* connection = m_connection->native();
    auto statement = std::make_unique<Statement>(connection, sql);
    // The first statement has prepared, but nothing is bound or run when the text holds a second
    // one.
    if (statement->hasExtraStatements()) {
        fail(QStringLiteral("only one statement may run at a time"));
        return nullptr;
    }
    if (statement->isEmpty()) {
        fail(QStringLiteral("no statement was given"));
        return nullptr;
    }
    if (!statement->isPrepared()) {
        failWithResult(statement->result());
        return nullptr;
    }
    sqlite3_stmt* native = statement->native();
    // Counts must match exactly: "a = ? AND b = ?" with one value fails here instead of leaving
    // the second as NULL.
    if (sqlite3_bind_parameter_count(native) != parameters.size()) {
        fail(QStringLiteral("the statement takes %1 parameters, %2 were given")
                 .arg(sqlite3_bind_parameter_count(native))
                 .arg(parameters.size()));
        return nullptr;
    }
    for (int index = 0; index < parameters.size(); ++index) {
        // SQLite counts parameters from 1, so list entry 0 binds to index 1.
        if (bindParameter(native, index + 1, parameters[index]) != SQLITE_OK) {
            // A bind failure is never classed as damage, so it does not call the repair.
            fail(m_connection->lastError());
            return nullptr;
        }
    }
    return statement;
}

} // namespace framework
