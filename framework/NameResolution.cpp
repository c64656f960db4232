/*
 * Resolves host names without blocking the event loop, through two replaceable layers.
 * lookupHostAddresses wraps the answer in the dispatch guard and answers the empty name on a later
 * event-loop turn. Every other name goes to the current resolver, by default lookUpWithSystem,
 * which runs the blocking lookup (getaddrinfo unless replaced) on a detached thread and delivers
 * the list to the receiver. Resolvers set through setNameListResolver or setNameResolver replace
 * that whole layer. They are adapted so that their answers are dropped once the receiver is gone.
 */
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

QStringList addressesFromSystem(const QString& hostName) {
    // toAce gives the ASCII form of an internationalised name for getaddrinfo; a name it cannot
    // convert comes back empty and resolves to nothing.
    const QByteArray name = QUrl::toAce(hostName);
    if (name.isEmpty())
        return {};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // A fixed socket type keeps getaddrinfo from repeating each address once per socket type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.constData(), nullptr, &hints, &found) != 0)
        return {};
    // Owned from here, so every later return frees the list.
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, &::freeaddrinfo);
    QStringList ipv4;
    QStringList others;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        const QHostAddress address(entry->ai_addr);
        if (address.isNull())
            continue;
        QStringList& kind = address.protocol() == QAbstractSocket::IPv4Protocol ? ipv4 : others;
        if (!kind.contains(address.toString()))
            kind << address.toString();
    }
    return ipv4 + others;
}

Replaceable<QStringList(const QString&)>& blockingLookup() {
    static Replaceable<QStringList(const QString&)> s_lookup(&addressesFromSystem);
    return s_lookup;
}

// The thread is never joined: the process may end while a resolver that never answers still
// holds it, and its answer then has nobody to go to. Without a thread the name does not resolve
// now.
void lookUpWithSystem(const QString& hostName, QObject* receiver, AddressListAnswer answer) {
    // Copied here, in the main thread: a test may replace the lookup, and the process may end,
    // while the thread still runs.
    BlockingNameLookup lookup = blockingLookup().current();
    computeDetached<QStringList>(
        receiver, [lookup = std::move(lookup), hostName] { return lookup(hostName); },
        std::move(answer));
}

Replaceable<void(const QString&, QObject*, AddressListAnswer)>& resolver() {
    static Replaceable<void(const QString&, QObject*, AddressListAnswer)> s_resolver(
        &lookUpWithSystem);
    return s_resolver;
}

} // namespace

void lookupHostAddresses(const QString& hostName, QObject* receiver, AddressListAnswer answer) {
    // Without an asker, or once the application has gone, there is nobody to answer.
    if (!receiver)
        return;
    // Only the caller's answer is wrapped, so whichever resolver is installed reports through
    // dispatch.
    AddressListAnswer guardedAnswer = [answer = std::move(answer)](const QStringList& addresses) {
        dispatch("the answer of a host-name lookup", [&] { answer(addresses); });
    };
    if (hostName.isEmpty()) {
        // Bound to receiver and run on a later event-loop turn, so even the empty name is never
        // answered before this call returns, nor after the receiver is deleted.
        QTimer::singleShot(0, receiver, [guardedAnswer] { guardedAnswer({}); });
        return;
    }
    resolver()(hostName, receiver, std::move(guardedAnswer));
}

void lookupHostAddress(const QString& hostName, AddressAnswer answer) {
    lookupHostAddress(hostName, QCoreApplication::instance(), std::move(answer));
}

void lookupHostAddress(const QString& hostName, QObject* receiver, AddressAnswer answer) {
    // value(0) yields the empty text when the list is empty.
    lookupHostAddresses(
        hostName, receiver,
        [answer = std::move(answer)](const QStringList& addresses) { answer(addresses.value(0)); });
}

void setNameListResolver(NameListResolver newResolver) {
    if (!newResolver) {
        resolver().replace({});
        return;
    }
    resolver().replace([newResolver = std::move(newResolver)](
                           const QString& hostName, QObject* receiver, AddressListAnswer answer) {
        // A test resolver may answer after the receiver has been deleted, so the receiver is
        // watched through a QPointer and a late answer is dropped.
        newResolver(hostName, [asker = QPointer<QObject>(receiver),
                               answer = std::move(answer)](const QStringList& addresses) {
            if (asker)
                answer(addresses);
        });
    });
}

void setNameResolver(NameResolver newResolver) {
    if (!newResolver) {
        setNameListResolver({});
        return;
    }
    setNameListResolver(
        [newResolver = std::move(newResolver)](const QString& hostName, AddressListAnswer answer) {
            newResolver(hostName, [answer = std::move(answer)](const QString& address) {
                // One address becomes a one-item list and the empty text an empty list, turning a
                // single-address resolver into the list form.
                answer(address.isEmpty() ? QStringList() : QStringList{address});
            });
        });
}

void setBlockingNameLookup(BlockingNameLookup lookup) {
    blockingLookup().replace(std::move(lookup));
}

} // namespace framework
