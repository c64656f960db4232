#pragma once

#include <functional>
#include <utility>

namespace framework {

// A platform service that tests replace (message boxes, the browser, name lookups, ...): a call
// goes to the replacement while one is set, and to the system's own function otherwise. Each
// service keeps one in a function-local static beside its public functions.
template <class Signature> class Replaceable;

template <class Result, class... Arguments> class Replaceable<Result(Arguments...)> final {
public:
    using Function = std::function<Result(Arguments...)>;
    using SystemFunction = Result (*)(Arguments...);

    explicit Replaceable(SystemFunction system) : m_system(system) {}
    Replaceable(const Replaceable&) = delete;
    Replaceable& operator=(const Replaceable&) = delete;

    Result operator()(Arguments... arguments) const {
        if (m_replacement)
            return m_replacement(std::forward<Arguments>(arguments)...);
        return m_system(std::forward<Arguments>(arguments)...);
    }

    // An empty function restores the system's.
    void replace(Function replacement) { m_replacement = std::move(replacement); }
    // What a call would run now, to be run later or on another thread.
    Function current() const { return m_replacement ? m_replacement : Function(m_system); }

private:
    SystemFunction m_system;
    Function m_replacement;
};

} // namespace framework
