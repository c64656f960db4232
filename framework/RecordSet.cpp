/*
 * Holds a query's column names and fetched rows, with a cursor m_current that moveNext advances.
 * Fields are found by case-insensitive name and read from the row under the cursor.
 */
#include "framework/RecordSet.h"

#include "framework/Exceptions.h"

namespace framework {

RecordSet::RecordSet(QStringList columns, std::vector<Row> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows)) {}

void RecordSet::moveNext() {
    if (!eof())
        ++m_current;
}

qsizetype RecordSet::columnIndex(const QString& name) const {
    for (qsizetype index = 0; index < m_columns.size(); ++index) {
        if (m_columns[index].compare(name, Qt::CaseInsensitive) == 0)
            return index;
    }
    throw NilObjectException(QStringLiteral("the record set has no field '%1'").arg(name));
}

QVariant RecordSet::value(const QString& name) const {
    const qsizetype column = columnIndex(name);
    // The name is checked first, so an unknown name throws NilObjectException even past the last
    // record.
    if (eof())
        throw OutOfBoundsException(
            QStringLiteral("no current record to read the field '%1' from").arg(name));
    return m_rows[m_current][static_cast<std::size_t>(column)];
}

QString RecordSet::field(const QString& name) const {
    const QVariant field = value(name);
    if (field.isNull())
        return {};
    // A blob is decoded as UTF-8 text.
    if (field.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(field.toByteArray());
    return field.toString();
}

} // namespace framework
