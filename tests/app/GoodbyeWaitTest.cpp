#include "app/GoodbyeWait.h"

#include "support/TestEnvironment.h"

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

// Runs one wait with a sound that the first playingLooks looks find still playing, or every look
// when it is -1.
Outcome runWait(int playingLooks, int soundLengthMs) {
    GoodbyeWait wait;
    wait.setTiming(pollMs, graceMs);
    Outcome outcome;
    QElapsedTimer clock;
    clock.start();
    wait.start(
        [&] {
            ++outcome.looks;
            return playingLooks < 0 || outcome.looks <= playingLooks;
        },
        soundLengthMs, [&] { outcome.doneAfterMs = clock.elapsed(); });
    EXPECT_TRUE(wait.isWaiting());
    EXPECT_TRUE(waitFor([&] { return outcome.doneAfterMs >= 0; }, 10000));
    EXPECT_FALSE(wait.isWaiting());
    return outcome;
}

} // namespace

TEST(GoodbyeWait, EndsAtTheFirstLookThatFindsTheSoundFinished) {
    // The first look comes after a pause, even for a sound that has already ended.
    const Outcome ended = runWait(0, 100);
    EXPECT_EQ(ended.looks, 1);
    EXPECT_GE(ended.doneAfterMs, pollMs);

    // A long sound, whose deadline is far off, so that only the looks end the wait.
    const Outcome played = runWait(3, 60000);
    EXPECT_EQ(played.looks, 4);
    EXPECT_GE(played.doneAfterMs, 4 * pollMs);
}

TEST(GoodbyeWait, GivesUpAfterTheSoundsLengthAndTheGraceWhenTheDeviceNeverReportsTheEnd) {
    constexpr int lengthMs = 100;
    const Outcome outcome = runWait(-1, lengthMs);
    EXPECT_GE(outcome.looks, 1);
    EXPECT_GE(outcome.doneAfterMs, lengthMs + graceMs);
}
