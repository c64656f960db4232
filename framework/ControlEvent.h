#pragma once

#include <QObject>

#include <exception>
#include <functional>
#include <memory>

namespace framework {

// Delivers one event of a control (a check box's Action, a list's Change) to the handler the
// program set, and knows what caused it. An event that the user or anything else in the event
// loop causes runs its handler under dispatch, as every entry point from Qt does. An event that
// program code causes through fromCode passes the handler's failure to that code. Qt's signals
// are synchronous, so the failure is caught inside the slot, where no exception may cross Qt's
// signal machinery, carried out and raised again once Qt has returned.
class ControlEvent final {
public:
    using Handler = std::function<void()>;

    // Connects signal of control to handler, which the control owns and the program may set or
    // replace at any time; where names the event in reports of failures from the event loop.
    template <class Control, class Signal>
    ControlEvent(Control* control, Signal signal, const Handler& handler, const char* where)
        : m_state(std::make_shared<State>(where)),
          m_connection(QObject::connect(control, signal, control, [state = m_state, &handler] {
              deliver(*state, handler);
          })) {}
    // The control's own destruction may still emit; the handler is gone by then.
    ~ControlEvent() { QObject::disconnect(m_connection); }
    ControlEvent(const ControlEvent&) = delete;
    ControlEvent& operator=(const ControlEvent&) = delete;

    // Runs change, program code's change to the control. A failure of the handler that the
    // change raises passes to the caller, kind and all, once the change is made; further events
    // of the same change are then not delivered, as no code after a throw would run.
    void fromCode(const std::function<void()>& change);

private:
    struct State {
        explicit State(const char* where) : where(where) {}
        const char* where;
        int codeChanges = 0;
        std::exception_ptr failure;
    };
    static void deliver(State& state, const Handler& handler);

    // Shared with the connection, so that a handler may delete its own control.
    std::shared_ptr<State> m_state;
    QMetaObject::Connection m_connection;
};

} // namespace framework
