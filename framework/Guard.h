#pragma once

#include "framework/Exceptions.h"
#include "framework/Location.h"

#include <exception>
#include <functional>
#include <type_traits>

namespace framework {

// The application's single failure reporter. It answers whether the failure was handled;
// a guarded operation re-raises a failure that was not.
using FailureReporter = std::function<bool(const RuntimeException&, const QString& location)>;

void setFailureReporter(FailureReporter reporter);

// Turns whatever was thrown into the framework's exception type.
RuntimeException currentFailure();

// Hands a failure to the reporter. A failure inside the reporter passes to the caller.
// While reports are nested deeper than a few levels (a reporter that keeps failing while it
// reports), further failures are only logged so that reporting always ends.
bool reportFailure(const RuntimeException& failure, const Location& location);

// Last resort for an entry point that the framework dispatches to: logs the failure and never
// reports again.
void reportUnhandled(const char* where, const std::exception_ptr& failure) noexcept;

// Runs body under a catch-all. On a failure it reports with the location and returns the empty
// value of the body's result type (false, 0, an empty text, no object).
template <class Body> auto guarded(const Location& location, Body&& body) {
    using Result = std::invoke_result_t<Body>;
    try {
        return std::invoke(std::forward<Body>(body));
    } catch (...) {
        // A failure the reporter does not handle is raised again as it was thrown, kind and all.
        if (!reportFailure(currentFailure(), location))
            throw;
    }
    if constexpr (!std::is_void_v<Result>)
        return Result{};
}

// Wraps every entry point the framework dispatches to (event overrides, slots, timers, menu
// actions) so that no exception ever crosses the Qt event loop.
template <class Body> auto dispatch(const char* where, Body&& body) noexcept {
    using Result = std::invoke_result_t<Body>;
    try {
        return std::invoke(std::forward<Body>(body));
    } catch (...) {
        reportUnhandled(where, std::current_exception());
    }
    if constexpr (!std::is_void_v<Result>)
        return Result{};
}

} // namespace framework
