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
    // Servers send addresses with other letters than ASCII in UTF-8 (a Location to /café), so a
    // value is read as UTF-8, and as Latin-1, HTTP's own charset, when it is not valid UTF-8.
    QString value(const QString& name) const;
    int count() const { return static_cast<int>(m_fields.size()); }

private:
    QList<Field> m_fields;
};

} // namespace framework
