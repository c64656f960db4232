#include "framework/NameResolution.h"

#include "framework/DetachedWork.h"
#include "framework/Guard.h"
#include "framework/Replaceable.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <netdb.h>
#include <sys/socket.h>

#include <memory>
#include <utility>

namespace framework {
namespace {

QString addressFromSystem(const QString& hostName) {
    const QByteArray name = QUrl::toAce(hostName);
    if (name.isEmpty())
        return {};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.constData(), nullptr, &hints, &found) != 0)
        return {};
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, &::freeaddrinfo);
    QString first;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        const QHostAddress address(entry->ai_addr);
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
        if (first.isEmpty() && !address.isNull())
            first = address.toString();
    }
    return first;
}

Replaceable<QString(const QString&)>& blockingLookup() {
    static Replaceable<QString(const QString&)> s_lookup(&addressFromSystem);
    return s_lookup;
}

// The thread is never joined: the process may end while a resolver that never answers still
// holds it, and its answer then has nobody to go to. Without a thread the name does not resolve
// now.
void lookUpWithSystem(const QString& hostName, QObject* receiver, AddressAnswer answer) {
    // Copied here, in the main thread: a test may replace the lookup, and the process may end,
    // while the thread still runs.
    BlockingNameLookup lookup = blockingLookup().current();
    computeDetached<QString>(
        receiver, [lookup = std::move(lookup), hostName] { return lookup(hostName); },
        std::move(answer));
}

Replaceable<void(const QString&, QObject*, AddressAnswer)>& resolver() {
    static Replaceable<void(const QString&, QObject*, AddressAnswer)> s_resolver(&lookUpWithSystem);
    return s_resolver;
}

} // namespace

void lookupHostAddress(const QString& hostName, AddressAnswer answer) {
    lookupHostAddress(hostName, QCoreApplication::instance(), std::move(answer));
}

void lookupHostAddress(const QString& hostName, QObject* receiver, AddressAnswer answer) {
    // Without an asker, or once the application has gone, there is nobody to answer.
    if (!receiver)
        return;
    AddressAnswer guardedAnswer = [answer = std::move(answer)](const QString& address) {
        dispatch("the answer of a host-name lookup", [&] { answer(address); });
    };
    if (hostName.isEmpty()) {
        QTimer::singleShot(0, receiver, [guardedAnswer] { guardedAnswer(QString()); });
        return;
    }
    resolver()(hostName, receiver, std::move(guardedAnswer));
}

void setNameResolver(NameResolver newResolver) {
    if (!newResolver) {
        resolver().replace({});
        return;
    }
    resolver().replace([newResolver = std::move(newResolver)](
                           const QString& hostName, QObject* receiver, AddressAnswer answer) {
        newResolver(hostName, [asker = QPointer<QObject>(receiver),
                               answer = std::move(answer)](const QString& address) {
            if (asker)
                answer(address);
        });
    });
}

void setBlockingNameLookup(BlockingNameLookup lookup) {
    blockingLookup().replace(std::move(lookup));
}

} // namespace framework
