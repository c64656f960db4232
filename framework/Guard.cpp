/*
 * Keeps one replaceable failure reporter and a nesting counter in function-local statics.
 * currentFailure converts the exception being handled into a RuntimeException. reportFailure hands
 * it to the reporter, or only logs it when none is set or reports are nested too deep.
 * reportUnhandled only logs.
 */
#include "framework/Guard.h"

#include <QLoggingCategory>
#include <QString>

#include <cstdio>
#include <new>
#include <stdexcept>

namespace framework {
namespace {

Q_LOGGING_CATEGORY(failureLog, "framework.failures", QtWarningMsg)

constexpr int maxReportNesting = 3;

FailureReporter& reporter() {
    static FailureReporter s_reporter;
    return s_reporter;
}

int& reportNesting() {
    static int s_nesting = 0;
    return s_nesting;
}

// Goes to Qt's message handler and never to the failure reporter, so it cannot report again.
void logUnreported(const QString& text) {
    qCWarning(failureLog).noquote() << text;
}

struct NestingScope {
    NestingScope() { ++reportNesting(); }
    ~NestingScope() { --reportNesting(); }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
};

} // namespace

void setFailureReporter(FailureReporter newReporter) {
    reporter() = std::move(newReporter);
}

RuntimeException currentFailure() {
    try {
        // Rethrows the exception being handled, so this works only inside a catch block; with none
        // active, std::terminate is called.
        throw;
    } catch (const RuntimeException& failure) {
        return failure;
    } catch (const std::out_of_range& failure) {
        return OutOfBoundsException(QString::fromUtf8(failure.what()));
    } catch (const std::bad_alloc&) {
        return RuntimeException(QStringLiteral("out of memory"));
    } catch (const std::exception& failure) {
        return RuntimeException(QString::fromUtf8(failure.what()));
    } catch (...) {
        return RuntimeException(QStringLiteral("unknown failure"));
    }
}

bool reportFailure(const RuntimeException& failure, const Location& location) {
    // With the limit 3, reports at nesting 0, 1 and 2 reach the reporter; a fourth nested one is
    // only logged and counts as handled.
    if (!reporter() || reportNesting() >= maxReportNesting) {
        logUnreported(QStringLiteral("unreported failure (%1) in '%2'")
                          .arg(failure.message(), location.text()));
        return true;
    }
    // The destructor lowers the count even when the reporter throws.
    const NestingScope scope;
    return reporter()(failure, location.text());
}

void reportUnhandled(const char* where, const std::exception_ptr& failure) noexcept {
    try {
        // Rethrowing makes the failure current so that currentFailure can read it.
        std::rethrow_exception(failure);
    } catch (...) {
        try {
            logUnreported(QStringLiteral("unhandled failure (%1) in %2")
                              .arg(currentFailure().message(), QString::fromUtf8(where)));
        } catch (...) {
            // Logging needs memory, which may be what ran out: only the C library can still
            // say something without throwing.
            std::fputs("unhandled failure\n", stderr);
        }
    }
}

} // namespace framework
