#include "framework/Random.h"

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
    const int wide = random.InRange(INT_MIN, INT_MAX);
    EXPECT_GE(wide, INT_MIN);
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
