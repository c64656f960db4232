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

// How long a wait for something that is bound to come may take before the test gives up on it.
// It only ends a wait for something that never comes, so it is generous: a tenth of a second of
// work in the event loop, such as a window's first paint, can take seconds on a busy machine (CI
// runs the tests at a load of several processes per core).
constexpr int busyMachineWaitMs = 30000;

// Runs Qt's event loop until condition holds or timeoutMs passes; answers condition().
template <class Condition> bool waitFor(Condition condition, int timeoutMs = busyMachineWaitMs);

} // namespace testing_support

#include <QTest>

template <class Condition> bool testing_support::waitFor(Condition condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}
