#pragma once

#include <QString>

namespace framework {

// An SQLite database file.
class SQLiteDatabase {
public:
    explicit SQLiteDatabase(QString path) : m_path(std::move(path)) {}
    virtual ~SQLiteDatabase() = default;

    const QString& path() const { return m_path; }

private:
    QString m_path;
};

} // namespace framework
