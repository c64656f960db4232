#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace framework {

// The header fields of one HTTP response, in the order the server sent them.
class InternetHeaders final {
public:
    using Field = QPair<QByteArray, QByteArray>;

    InternetHeaders() = default;
    explicit InternetHeaders(QList<Field> fields) : m_fields(std::move(fields)) {}

    // The value of the first field of that name, letter case ignored; empty when there is none.
    // Values are read as Latin-1, as HTTP defines them.
    QString value(const QString& name) const;
    int count() const { return static_cast<int>(m_fields.size()); }

private:
    QList<Field> m_fields;
};

} // namespace framework
