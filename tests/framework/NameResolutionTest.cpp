#include "framework/NameResolution.h"

#include "framework/Exceptions.h"
#include "support/QtPrinting.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

using testing_support::waitFor;

namespace {

// Asks for hostName and reports whether the answer came before the call returned.
struct Lookup {
    explicit Lookup(const QString& hostName) {
        framework::lookupHostAddress(hostName,
                                     [this](const QString& address) { answer = address; });
        answeredAtOnce = answer.has_value();
    }
    std::optional<QString> answer;
    bool answeredAtOnce = false;
};

} // namespace

TEST(NameResolution, TheSystemResolverAnswersFromTheEventLoop) {
    // The system's own: a literal address and the empty name never reach the network.
    framework::setNameResolver({});
    Lookup literal(QStringLiteral("127.0.0.1"));
    Lookup empty{QString()};
    EXPECT_FALSE(literal.answeredAtOnce);
    EXPECT_FALSE(empty.answeredAtOnce);
    ASSERT_TRUE(waitFor([&] { return literal.answer && empty.answer; }));
    EXPECT_EQ(*literal.answer, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(*empty.answer, QString());
}

TEST(NameResolution, AnInstalledResolverAnswersWhenItChoosesAndAFailingAnswerStaysInside) {
    QStringList asked;
    QList<framework::AddressAnswer> pending;
    framework::setNameResolver([&](const QString& hostName, framework::AddressAnswer answer) {
        asked << hostName;
        pending << std::move(answer);
    });
    Lookup lookup(QStringLiteral("updates.example"));
    framework::lookupHostAddress(QStringLiteral("broken.example"), [](const QString&) {
        throw framework::RuntimeException(QStringLiteral("handler failure"));
    });
    framework::setNameResolver({});
    EXPECT_EQ(asked, (QStringList{"updates.example", "broken.example"}));
    ASSERT_EQ(pending.size(), 2);
    EXPECT_FALSE(lookup.answer.has_value());
    pending[0](QStringLiteral("192.0.2.1"));
    EXPECT_EQ(lookup.answer, QStringLiteral("192.0.2.1"));
    EXPECT_NO_THROW(pending[1](QString()));
}

// A host may have many addresses: the resolver answers every one, and a lookup of one address
// takes the first.
TEST(NameResolution, AListResolverAnswersEveryAddressAndOneAddressIsTheFirst) {
    const QStringList addresses = {"192.0.2.1", "192.0.2.2", "2001:db8::1"};
    framework::setNameListResolver(
        [&](const QString&, const framework::AddressListAnswer& answer) { answer(addresses); });
    std::optional<QStringList> all;
    QObject asker;
    framework::lookupHostAddresses(QStringLiteral("updates.example"), &asker,
                                   [&](const QStringList& answer) { all = answer; });
    Lookup one(QStringLiteral("updates.example"));
    EXPECT_EQ(all, addresses);
    EXPECT_EQ(one.answer, QStringLiteral("192.0.2.1"));

    // A resolver of one address answers a list of it, or none.
    framework::setNameResolver([](const QString& hostName, const framework::AddressAnswer& answer) {
        answer(hostName == QStringLiteral("updates.example") ? QStringLiteral("192.0.2.9")
                                                             : QString());
    });
    std::optional<QStringList> known;
    std::optional<QStringList> unknown;
    framework::lookupHostAddresses(QStringLiteral("updates.example"), &asker,
                                   [&](const QStringList& answer) { known = answer; });
    framework::lookupHostAddresses(QStringLiteral("unknown.example"), &asker,
                                   [&](const QStringList& answer) { unknown = answer; });
    framework::setNameResolver({});
    EXPECT_EQ(known, QStringList{"192.0.2.9"});
    EXPECT_EQ(unknown, QStringList());
}

namespace {

// A blocking lookup that a test lets go when it chooses, and that says which thread it ran on.
// It holds a few seconds at most, so that a lookup that held the main thread would fail the test
// rather than hang it.
struct HeldLookup {
    static constexpr std::chrono::seconds heldAtMost{3};

    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> started = 0;
    std::atomic<bool> ranOnMainThread = false;

    void letGo() {
        const std::lock_guard lock(mutex);
        release = true;
        released.notify_all();
    }
};

} // namespace

// The system's resolver blocks on a thread of the lookup's own, never in the main thread, and
// its answer goes only to an asker that still lives.
TEST(NameResolution, ASlowLookupHoldsNothingAndAnswersOnlyAnAskerThatLives) {
    framework::setNameResolver({});
    auto held = std::make_shared<HeldLookup>();
    const std::thread::id mainThread = std::this_thread::get_id();
    framework::setBlockingNameLookup([held, mainThread](const QString&) {
        ++held->started;
        held->ranOnMainThread = held->ranOnMainThread || std::this_thread::get_id() == mainThread;
        std::unique_lock lock(held->mutex);
        held->released.wait_for(lock, HeldLookup::heldAtMost, [&] { return held->release; });
        return QStringList{QStringLiteral("192.0.2.7")};
    });
    QObject keptAsker;
    auto goneAsker = std::make_unique<QObject>();
    std::optional<QString> kept;
    bool goneAnswered = false;
    QElapsedTimer asking;
    asking.start();
    framework::lookupHostAddress(QStringLiteral("updates.example"), &keptAsker,
                                 [&](const QString& address) { kept = address; });
    framework::lookupHostAddress(QStringLiteral("updates.example"), goneAsker.get(),
                                 [&](const QString&) { goneAnswered = true; });
    // Asking returned at once, long before the lookups could have ended.
    EXPECT_LT(asking.elapsed(), 1000);
    framework::setBlockingNameLookup({});
    framework::setNameResolver([](const QString&, const framework::AddressAnswer&) {});
    EXPECT_TRUE(waitFor([&] { return held->started == 2; }));
    goneAsker.reset();
    held->letGo();
    EXPECT_TRUE(waitFor([&] { return kept.has_value(); }));
    EXPECT_EQ(kept, QStringLiteral("192.0.2.7"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(goneAnswered);
    EXPECT_FALSE(held->ranOnMainThread);
}

// An installed resolver's answer, too, goes only to an asker that still lives.
TEST(NameResolution, AnInstalledResolversAnswerToAnAskerThatHasGoneIsDropped) {
    QList<framework::AddressAnswer> pending;
    framework::setNameResolver(
        [&](const QString&, framework::AddressAnswer answer) { pending << std::move(answer); });
    auto asker = std::make_unique<QObject>();
    bool answered = false;
    framework::lookupHostAddress(QStringLiteral("updates.example"), asker.get(),
                                 [&](const QString&) { answered = true; });
    framework::setNameResolver({});
    asker.reset();
    ASSERT_EQ(pending.size(), 1);
    pending[0](QStringLiteral("192.0.2.1"));
    EXPECT_FALSE(answered);
}
