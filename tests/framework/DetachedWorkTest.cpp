/*
 * Checks computeDetached, which runs work away from the main thread and hands the result to a
 * callback on the main thread. If the work throws, the callback receives a default-constructed
 * value. The callback may delete its own receiver and may throw without breaking the test.
 */
#include "framework/DetachedWork.h"

#include "support/TestEnvironment.h"

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <thread>

using testing_support::waitFor;

TEST(DetachedWork, TheResultComesFromTheEventLoopInTheMainThreadAndFailedWorkGivesTheEmptyValue) {
    const std::thread::id mainThread = std::this_thread::get_id();
    // Starts true, so the check below passes only if the work actually ran and did so off the main
    // thread.
    std::atomic<bool> workedOnMainThread = true;
    QObject receiver;
    std::optional<QString> done;
    std::optional<QString> failed;
    bool answeredOnMainThread = false;
    framework::computeDetached<QString>(
        &receiver,
        [&] {
            workedOnMainThread = std::this_thread::get_id() == mainThread;
            return QStringLiteral("result");
        },
        [&](QString result) {
            answeredOnMainThread = std::this_thread::get_id() == mainThread;
            done = result;
        });
    framework::computeDetached<QString>(
        &receiver, []() -> QString { throw std::runtime_error("work failure"); },
        [&](QString result) { failed = result; });
    // Checked straight after both calls: the answer never arrives synchronously.
    EXPECT_FALSE(done.has_value());
    ASSERT_TRUE(waitFor([&] { return done && failed; }));
    EXPECT_EQ(done, QStringLiteral("result"));
    // The failed work delivers an empty QString instead of passing its exception on.
    EXPECT_EQ(failed, QString());
    EXPECT_FALSE(workedOnMainThread);
    EXPECT_TRUE(answeredOnMainThread);
}

// A receiver may be ended by the result it receives, and a failing answer stays inside.
TEST(DetachedWork, AnAnswerMayEndItsReceiverOrFail) {
    auto* receiver = new QObject();
    bool answered = false;
    framework::computeDetached<int>(
        receiver, [] { return 1; },
        [&](int) {
            // The receiver is deleted inside its own answer, which then throws; the test only
            // needs the wait to finish.
            delete receiver;
            answered = true;
            throw std::runtime_error("answer failure");
        });
    ASSERT_TRUE(waitFor([&] { return answered; }));
}
