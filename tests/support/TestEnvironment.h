#pragma once

#include <QString>

#include <functional>

namespace testing_support {

// The temporary folder that stands in for the home folder during this test.
QString temporaryHome();

// Puts the globals of a folder above framework/ back after every test, once the single instances
// are released and before the framework's own globals are. The test programs that link such a
// folder register theirs while they start.
void addResetAfterEachTest(std::function<void()> reset);
void runResetsAfterEachTest();

// Runs Qt's event loop until condition holds or timeoutMs passes; answers condition().
template <class Condition> bool waitFor(Condition condition, int timeoutMs = 2000);

} // namespace testing_support

#include <QTest>

template <class Condition> bool testing_support::waitFor(Condition condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}
