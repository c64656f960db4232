#pragma once

#include <QString>

namespace testing_support {

// The temporary folder that stands in for the home folder during this test process.
QString temporaryHome();

// Runs Qt's event loop until condition holds or timeoutMs passes; answers condition().
template <class Condition> bool waitFor(Condition condition, int timeoutMs = 2000);

} // namespace testing_support

#include <QTest>

template <class Condition> bool testing_support::waitFor(Condition condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}
