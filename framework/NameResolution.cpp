#include "framework/NameResolution.h"

#include <QHostAddress>
#include <QHostInfo>

namespace framework {
namespace {

NameResolver& resolver() {
    static NameResolver s_resolver;
    return s_resolver;
}

QString resolveWithSystem(const QString& hostName) {
    const QHostInfo answer = QHostInfo::fromName(hostName);
    if (answer.error() != QHostInfo::NoError)
        return {};
    const QList<QHostAddress> addresses = answer.addresses();
    for (const QHostAddress& address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    }
    return addresses.isEmpty() ? QString() : addresses.first().toString();
}

} // namespace

QString resolveHostAddress(const QString& hostName) {
    if (hostName.isEmpty())
        return {};
    return resolver() ? resolver()(hostName) : resolveWithSystem(hostName);
}

void setNameResolver(NameResolver newResolver) {
    resolver() = std::move(newResolver);
}

} // namespace framework
