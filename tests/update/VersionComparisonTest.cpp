#include "update/UpdaterEngine.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* known;
    const char* candidate;
    bool newer;
};

void expectEveryCase(std::initializer_list<Case> cases) {
    for (const Case& test : cases) {
        EXPECT_EQ(UpdaterEngine::VersionIsNewer(QString::fromUtf8(test.known),
                                                QString::fromUtf8(test.candidate)),
                  test.newer)
            << '"' << test.known << "\" against \"" << test.candidate << '"';
    }
}

} // namespace

TEST(VersionComparison, ComparesTheRunsOfDigitsFromTheLeft) {
    expectEveryCase({
        {"1.2", "1.10", true},     {"1.10", "1.9", false},
        {"2.0", "10.0", true},     {"10.0", "9.9.9", false},
        {"1.2.3", "1.3", true},    {"1.2", "1.2", false},
        {"1.2", "1.2.0", true},    {"1.2.0", "1.2", false},
        {"3", "3.0", true},        {"1.2.3", "1.2.3.0.0", true},
        {"1.0", "1.0b2", true},    {"1.0b2", "1.0", false},
        {"1.0b2", "1.0.2", false}, {"2.1", "2.1 beta", false},
        {"1.2", "1..2", false},    {"version 1.2", "1.2", false},
        {"01.02", "1.2", false},   {"1.2", " 1.3 ", true},
        {"", "1.0", true},         {"", "0", true},
        {"", "", false},           {"", "abc", false},
        {"1", "abc", false},
    });
}

TEST(VersionComparison, DigitsOfOtherScriptsOnlySeparate) {
    // Arabic-Indic digit three.
    expectEveryCase({{"1.2", "1\u0663", false}, {"1", "1\u06632", true}});
}

TEST(VersionComparison, LongRunsCompareAsWholeNumbersWithoutWrapping) {
    expectEveryCase({
        {"6", "4294967301", true},
        {"4294967301", "6", false},
        {"0", "2147483648", true},
        {"", "2147483648", true},
        {"1.2147483647", "1.2147483648", true},
        {"99999999999999999999", "100000000000000000000", true},
        {"100000000000000000000", "99999999999999999999", false},
        {"1.000000000000000000000000007", "1.7", false},
        {"1.7", "1.000000000000000000000000007.0", true},
    });
}
