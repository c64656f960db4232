#include "framework/NameResolution.h"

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

#include <exception>
#include <memory>
#include <mutex>
#include <thread>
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

class AnswerTaker;

// What a lookup's thread shares with the object that takes its answer in the main thread: the
// thread posts the answer only while the taker lives, and the taker's end is noted under the
// same lock, so the thread never touches an object that has gone.
struct LookupShare {
    std::mutex mutex;
    AnswerTaker* taker = nullptr;
};

// Takes one lookup's answer in the main thread, as a child of the asker, so that it goes with
// the asker and the answer with it.
class AnswerTaker final : public QObject {
public:
    AnswerTaker(QObject* receiver, AddressAnswer answer, std::shared_ptr<LookupShare> share)
        : QObject(receiver), m_answer(std::move(answer)), m_share(std::move(share)) {
        const std::lock_guard lock(m_share->mutex);
        m_share->taker = this;
    }

    ~AnswerTaker() override {
        const std::lock_guard lock(m_share->mutex);
        m_share->taker = nullptr;
    }

    AnswerTaker(const AnswerTaker&) = delete;
    AnswerTaker& operator=(const AnswerTaker&) = delete;

    void take(const QString& address) {
        // The answer may end the asker: the taker leaves it first, and goes once the answer has
        // run (with the application, should no event loop run again).
        setParent(QCoreApplication::instance());
        deleteLater();
        const AddressAnswer answer = std::exchange(m_answer, {});
        if (answer)
            answer(address);
    }

private:
    AddressAnswer m_answer;
    std::shared_ptr<LookupShare> m_share;
};

// Runs on the lookup's thread; only the share is touched after the blocking call.
void postAnswer(LookupShare& share, const QString& address) {
    const std::lock_guard lock(share.mutex);
    if (AnswerTaker* taker = share.taker) {
        QMetaObject::invokeMethod(
            taker, [taker, address] { taker->take(address); }, Qt::QueuedConnection);
    }
}

// The thread is never joined: the process may end while a resolver that never answers still
// holds it, and its answer then has nobody to go to.
void lookUpWithSystem(const QString& hostName, QObject* receiver, AddressAnswer answer) {
    auto share = std::make_shared<LookupShare>();
    new AnswerTaker(receiver, std::move(answer), share);
    // Copied here, in the main thread: a test may replace the lookup, and the process may end,
    // while the thread still runs.
    BlockingNameLookup lookup = blockingLookup().current();
    try {
        std::thread([share, lookup = std::move(lookup), hostName] {
            QString address;
            try {
                address = lookup(hostName);
            } catch (...) {
                address.clear();
            }
            postAnswer(*share, address);
        }).detach();
    } catch (const std::exception&) {
        // No thread to be had: the name does not resolve now.
        postAnswer(*share, QString());
    }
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
