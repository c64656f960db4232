#include "framework/Replaceable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string systemAnswer(const std::string& question, std::unique_ptr<int> number) {
    return "system: " + question + " " + std::to_string(*number);
}

} // namespace

// The arguments reach whichever function answers, a move-only one too, and an empty replacement
// brings the system's function back: what every test's reset relies on.
TEST(Replaceable, CallsTheReplacementWhileOneIsSetAndTheSystemsFunctionOtherwise) {
    framework::Replaceable<std::string(const std::string&, std::unique_ptr<int>)> service(
        &systemAnswer);
    EXPECT_EQ(service("a", std::make_unique<int>(1)), "system: a 1");
    service.replace([](const std::string& question, std::unique_ptr<int> number) {
        return "replaced: " + question + " " + std::to_string(*number);
    });
    EXPECT_EQ(service("b", std::make_unique<int>(2)), "replaced: b 2");
    service.replace({});
    EXPECT_EQ(service("c", std::make_unique<int>(3)), "system: c 3");
}
