#include "framework/Random.h"

#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <climits>

TEST(Random, StaysInsideTheInclusiveRangeAndReachesBothEnds) {
    const framework::Random random;
    bool sawLow = false;
    bool sawHigh = false;
    for (int draw = 0; draw < 2000; ++draw) {
        const int value = random.InRange(1, 4);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 4);
        sawLow = sawLow || value == 1;
        sawHigh = sawHigh || value == 4;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
    // The whole int range is wider than an int can count: a width worked out in int would leave
    // only the low end. Each draw is negative or positive with even odds.
    bool sawNegative = false;
    bool sawPositive = false;
    for (int draw = 0; draw < 64; ++draw) {
        const int wide = random.InRange(INT_MIN, INT_MAX);
        sawNegative = sawNegative || wide < 0;
        sawPositive = sawPositive || wide > 0;
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
}

TEST(Random, AnInvertedRangeGivesItsLowEnd) {
    EXPECT_EQ(framework::Random().InRange(9, 3), 9);
    EXPECT_EQ(framework::Random().InRange(5, 5), 5);
}

TEST(Random, TestsCanScriptTheNumbers) {
    int next = 0;
    framework::Random::setSource([&next](int low, int) { return low + next++; });
    EXPECT_EQ(framework::Random().InRange(10, 20), 10);
    EXPECT_EQ(framework::Random().InRange(10, 20), 11);
    framework::Random::setSource({});
}

TEST(Random, AScriptSeesEveryDrawInOrderAnEmptyOrInvertedOneToo) {
    using testing_support::Draw;
    const testing_support::ScriptedRandom script{3, 7, 5, 42};
    const framework::Random first;
    const framework::Random second;
    EXPECT_EQ(first.InRange(1, 4), 3);
    // An inverted range (a window smaller than its margins) takes its scripted number and still
    // gives its low end, so the draws after it stay in step.
    EXPECT_EQ(second.InRange(100, 50), 100);
    EXPECT_EQ(first.InRange(5, 5), 5);
    EXPECT_EQ(second.InRange(0, 255), 42);
    EXPECT_EQ(first.InRange(-100, 100), -100) << "an empty script gives the low end";
    EXPECT_EQ(script.draws(),
              (std::vector<Draw>{{1, 4}, {100, 50}, {5, 5}, {0, 255}, {-100, 100}}));
    EXPECT_EQ(script.remaining(), 0u);
}

TEST(Random, GivesEveryNumberOfTheRangeAboutEquallyOften) {
    constexpr int faces = 6;
    constexpr int draws = 60000;
    int counts[faces] = {};
    const framework::Random random;
    for (int draw = 0; draw < draws; ++draw)
        ++counts[random.InRange(1, faces) - 1];
    for (const int count : counts) {
        EXPECT_GT(count, draws / faces * 95 / 100);
        EXPECT_LT(count, draws / faces * 105 / 100);
    }
}
