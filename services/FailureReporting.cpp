/*
 * Routes problem reports into the messages window singleton. Guarded operations report through
 * getHandleException once installFailureReporter has registered it. doDisplayError also sets the
 * window's show flag before queuing its message.
 */
#include "services/FailureReporting.h"

#include "framework/Guard.h"
#include "services/WinErrors.h"

namespace commonWE {

bool getHandleException(const framework::RuntimeException& error, const QString& location) {
    WinErrors& window = WinErrors::instance();
    window.addErrorMessage(QStringLiteral("An unexpected error (") + error.message() +
                           QStringLiteral(") has occurred in '") + location +
                           QStringLiteral("'. Please try again."));
    // Answered for every error once the message is queued; a throw from instance or
    // addErrorMessage leaves before this line.
    return true;
}

void doDisplayError(const QString& message) {
    try {
        WinErrors& window = WinErrors::instance();
        window.myShowWindow = true;
        window.addErrorMessage(message);
    } catch (...) {
        // A problem report that cannot be made is dropped without a trace.
    }
}

void installFailureReporter() {
    framework::setFailureReporter(&getHandleException);
}

} // namespace commonWE
