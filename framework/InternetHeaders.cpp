#include "framework/InternetHeaders.h"

namespace framework {

QString InternetHeaders::value(const QString& name) const {
    const QByteArray wanted = name.toLatin1();
    for (const Field& field : m_fields) {
        if (field.first.compare(wanted, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(field.second);
    }
    return {};
}

} // namespace framework
