/*
 * Tells changes by code from the rest by a depth counter in the shared state: fromCode raises it
 * around the change, and deliver either dispatches the handler or runs it at once, keeping its
 * first failure for fromCode to throw again once the change returns.
 */
#include "framework/ControlEvent.h"

#include "framework/Guard.h"

#include <utility>

namespace framework {
namespace {

struct CodeChangeScope {
    explicit CodeChangeScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~CodeChangeScope() { --m_depth; }
    CodeChangeScope(const CodeChangeScope&) = delete;
    CodeChangeScope& operator=(const CodeChangeScope&) = delete;

private:
    int& m_depth;
};

} // namespace

void ControlEvent::fromCode(const std::function<void()>& change) {
    // A local copy keeps the state alive even when the handler deletes the control.
    const std::shared_ptr<State> state = m_state;
    std::exception_ptr failure;
    {
        const CodeChangeScope scope(state->codeChanges);
        try {
            change();
        } catch (...) {
            // A failure kept earlier is dropped, since the change's own exception goes out
            // instead.
            state->failure = nullptr;
            throw;
        }
        failure = std::exchange(state->failure, nullptr);
    }
    if (failure)
        std::rethrow_exception(failure);
}

void ControlEvent::deliver(State& state, const Handler& handler) {
    if (!handler)
        return;
    // A copy runs, so that a handler that replaces itself does not destroy what is running.
    const Handler running = handler;
    if (state.codeChanges == 0) {
        dispatch(state.where, running);
        return;
    }
    // Only the first failure counts; later events of the same change are skipped.
    if (state.failure)
        return;
    try {
        running();
    } catch (...) {
        state.failure = std::current_exception();
    }
}

} // namespace framework
