#include "framework/NameResolution.h"

#include "framework/Guard.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QTimer>

namespace framework {
namespace {

NameResolver& resolver() {
    static NameResolver s_resolver;
    return s_resolver;
}

QString firstAddress(const QHostInfo& answer) {
    if (answer.error() != QHostInfo::NoError)
        return {};
    const QList<QHostAddress> addresses = answer.addresses();
    for (const QHostAddress& address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    }
    return addresses.isEmpty() ? QString() : addresses.first().toString();
}

void lookUpWithSystem(const QString& hostName, const AddressAnswer& answer) {
    QHostInfo::lookupHost(hostName, QCoreApplication::instance(),
                          [answer](const QHostInfo& info) { answer(firstAddress(info)); });
}

} // namespace

void lookupHostAddress(const QString& hostName, AddressAnswer answer) {
    const AddressAnswer guardedAnswer = [answer = std::move(answer)](const QString& address) {
        dispatch("the answer of a host-name lookup", [&] { answer(address); });
    };
    if (hostName.isEmpty()) {
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [guardedAnswer] { guardedAnswer(QString()); });
        return;
    }
    if (resolver())
        resolver()(hostName, guardedAnswer);
    else
        lookUpWithSystem(hostName, guardedAnswer);
}

void setNameResolver(NameResolver newResolver) {
    resolver() = std::move(newResolver);
}

} // namespace framework
