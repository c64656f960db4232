#include "framework/NameResolution.h"

#include "framework/Guard.h"
#include "framework/Replaceable.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QTimer>

namespace framework {
namespace {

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

void lookUpWithSystem(const QString& hostName, AddressAnswer answer) {
    QHostInfo::lookupHost(
        hostName, QCoreApplication::instance(),
        [answer = std::move(answer)](const QHostInfo& info) { answer(firstAddress(info)); });
}

Replaceable<void(const QString&, AddressAnswer)>& resolver() {
    static Replaceable<void(const QString&, AddressAnswer)> s_resolver(&lookUpWithSystem);
    return s_resolver;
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
    resolver()(hostName, guardedAnswer);
}

void setNameResolver(NameResolver newResolver) {
    resolver().replace(std::move(newResolver));
}

} // namespace framework
