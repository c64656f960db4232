#pragma once

#include <QString>

namespace framework {
class RuntimeException;
}

// The one road by which the program tells the user about problems: both functions end as rows
// of the messages window.
namespace commonWE {

// The program-wide catch handler. Queues "An unexpected error (...) has occurred in '...'.
// Please try again." and answers true. It has no guard: a failure inside it passes to the caller.
bool getHandleException(const framework::RuntimeException& error, const QString& location);

// Queues a problem report and asks the messages window to show itself. Drops any failure.
void doDisplayError(const QString& message);

// Makes getHandleException the reporter of every guarded operation.
void installFailureReporter();

} // namespace commonWE
