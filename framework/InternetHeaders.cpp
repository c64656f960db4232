/*
 * Finds a header field's value by name and turns its bytes into text: as UTF-8 when valid,
 * otherwise as Latin-1.
 */
#include "framework/InternetHeaders.h"

#include <QStringDecoder>

namespace framework {
namespace {

QString decoded(const QByteArray& value) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(value);
    // One invalid byte sends the whole value to Latin-1, which accepts every byte.
    return utf8.hasError() ? QString::fromLatin1(value) : text;
}

} // namespace

QString InternetHeaders::value(const QString& name) const {
    const QByteArray wanted = name.toLatin1();
    for (const Field& field : m_fields) {
        if (field.first.compare(wanted, Qt::CaseInsensitive) == 0)
            return decoded(field.second);
    }
    return {};
}

} // namespace framework
