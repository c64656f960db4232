/*
 * Holds the resets that test programs register as they start and runs them, in registration order,
 * after each test.
 */
#include "support/TestEnvironment.h"

#include <QDir>

#include <vector>

namespace testing_support {
namespace {

// Built on first use, so resets registered from other files' static initializers find the list
// ready.
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> s_resets;
    return s_resets;
}

} // namespace

QString temporaryHome() {
    return QString::fromLocal8Bit(qgetenv("HOME"));
}

void addResetAfterEachTest(std::function<void()> reset) {
    resets().push_back(std::move(reset));
}

void runResetsAfterEachTest() {
    for (const auto& reset : resets())
        reset();
}

} // namespace testing_support
