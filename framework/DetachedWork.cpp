#include "framework/DetachedWork.h"

#include "framework/Guard.h"

#include <QCoreApplication>
#include <QObject>

#include <exception>
#include <mutex>
#include <thread>

namespace framework {
namespace {

class Delivery;

// What a work's thread shares with the object that delivers its result in the UI thread: the
// thread posts the delivery only while that object lives, and its end is noted under the same
// lock, so the thread never touches an object that has gone.
struct DeliveryShare {
    std::mutex mutex;
    Delivery* delivery = nullptr;
};

// Delivers one result in the UI thread, as a child of the receiver, so that it goes with the
// receiver and the result with it.
class Delivery final : public QObject {
public:
    Delivery(QObject* receiver, std::function<void()> deliver, std::shared_ptr<DeliveryShare> share)
        : QObject(receiver), m_deliver(std::move(deliver)), m_share(std::move(share)) {
        const std::lock_guard lock(m_share->mutex);
        m_share->delivery = this;
    }

    ~Delivery() override {
        const std::lock_guard lock(m_share->mutex);
        m_share->delivery = nullptr;
    }

    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

    void run() {
        // Delivering may end the receiver: the delivery leaves it first, and goes once it has
        // run (with the application, should no event loop run again).
        setParent(QCoreApplication::instance());
        deleteLater();
        const std::function<void()> deliver = std::exchange(m_deliver, {});
        if (deliver)
            dispatch("the result of work on a thread of its own", deliver);
    }

private:
    std::function<void()> m_deliver;
    std::shared_ptr<DeliveryShare> m_share;
};

// Runs on the work's thread, or in the UI thread when there is no thread to be had.
void post(DeliveryShare& share) {
    const std::lock_guard lock(share.mutex);
    if (Delivery* delivery = share.delivery) {
        QMetaObject::invokeMethod(
            delivery, [delivery] { delivery->run(); }, Qt::QueuedConnection);
    }
}

} // namespace

void runDetached(QObject* receiver, std::function<void()> work, std::function<void()> deliver) {
    if (!receiver)
        return;
    auto share = std::make_shared<DeliveryShare>();
    new Delivery(receiver, std::move(deliver), share);
    try {
        // Never joined: the process may end while the work still runs, and its result then has
        // nobody to go to.
        std::thread([share, work = std::move(work)]() mutable {
            try {
                work();
            } catch (...) {
                // What work lets through ends it; the delivery still comes.
            }
            // What work holds goes on this thread, before the result is announced.
            work = {};
            post(*share);
        }).detach();
    } catch (const std::exception&) {
        post(*share);
    }
}

} // namespace framework
