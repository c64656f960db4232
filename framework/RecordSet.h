#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace framework {

// The rows that a query returned, read one record at a time with fields found by name.
// The rows are fetched in full when the query runs, so a record set outlives its statement.
class RecordSet final {
public:
    using Row = std::vector<QVariant>;

    RecordSet(QStringList columns, std::vector<Row> rows);

    bool eof() const { return m_current >= m_rows.size(); }
    void moveNext();
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    int fieldCount() const { return static_cast<int>(m_columns.size()); }

    // The field of the current record as text, NULL as empty text. The name ignores letter
    // case. Throws NilObjectException for a name the query did not return and
    // OutOfBoundsException past the last record.
    QString field(const QString& name) const;
    // The same field as SQLite gave it: a null QVariant for NULL.
    QVariant value(const QString& name) const;

private:
    qsizetype columnIndex(const QString& name) const;

    QStringList m_columns;
    std::vector<Row> m_rows;
    std::size_t m_current = 0;
};

} // namespace framework
