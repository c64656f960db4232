#include "app/GoodbyeWait.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using testing_support::waitFor;

namespace {

constexpr int pollMs = 40;
constexpr int graceMs = 200;

struct Outcome {
    int looks = 0;
    qint64 doneAfterMs = -1;
};

// Runs one wait with a sound that plays for playingMs by the clock, or for ever when it is -1.
Outcome runWait(int playingMs, int soundLengthMs) {
    GoodbyeWait wait;
    wait.setTiming(pollMs, graceMs);
    Outcome outcome;
    QElapsedTimer clock;
    clock.start();
    wait.start(
        [&] {
            ++outcome.looks;
            return playingMs < 0 || clock.elapsed() < playingMs;
        },
        soundLengthMs, [&] { outcome.doneAfterMs = clock.elapsed(); });
    // The first look comes after a pause, even for a sound that has already ended.
    QCoreApplication::processEvents();
    EXPECT_EQ(outcome.doneAfterMs, -1);
    EXPECT_TRUE(wait.isWaiting());
    EXPECT_TRUE(waitFor([&] { return outcome.doneAfterMs >= 0; }, 5000));
    EXPECT_FALSE(wait.isWaiting());
    return outcome;
}

} // namespace

TEST(GoodbyeWait, EndsAtTheFirstLookThatFindsTheSoundFinished) {
    const Outcome ended = runWait(0, 100);
    EXPECT_EQ(ended.looks, 1);
    EXPECT_GE(ended.doneAfterMs, pollMs);

    constexpr int playingMs = 3 * pollMs + pollMs / 2;
    const Outcome played = runWait(playingMs, 1000);
    EXPECT_GE(played.looks, 2);
    EXPECT_GE(played.doneAfterMs, playingMs);
}

TEST(GoodbyeWait, GivesUpTwoSecondsAfterTheSoundsLengthWhenTheDeviceNeverReportsTheEnd) {
    constexpr int lengthMs = 100;
    const Outcome outcome = runWait(-1, lengthMs);
    EXPECT_GE(outcome.doneAfterMs, lengthMs + graceMs);
    EXPECT_EQ(GoodbyeWait::defaultGraceMs, 2000);
    EXPECT_EQ(GoodbyeWait::defaultPollPeriodMs, 1000);
}
