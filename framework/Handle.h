#pragma once

#include "framework/Exceptions.h"

#include <memory>
#include <typeinfo>
#include <utility>

namespace framework {

namespace detail {
[[noreturn]] void throwNilObject(const char* typeName);
}

// An owning pointer that may be empty ("nil"). Using an empty handle throws
// NilObjectException instead of dereferencing null.
template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    explicit Handle(std::unique_ptr<T> object) : m_object(std::move(object)) {}

    bool isNil() const { return !m_object; }
    explicit operator bool() const { return static_cast<bool>(m_object); }

    T* operator->() const { return &checked(); }
    T& operator*() const { return checked(); }
    T* get() const { return m_object.get(); }
    void reset() { m_object.reset(); }

private:
    T& checked() const {
        if (!m_object)
            detail::throwNilObject(typeid(T).name());
        return *m_object;
    }
    std::unique_ptr<T> m_object;
};

template <class T, class... Args> Handle<T> makeHandle(Args&&... args) {
    return Handle<T>(std::make_unique<T>(std::forward<Args>(args)...));
}

// A non-owning link to an object that may be missing; use throws NilObjectException.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(T* object) : m_object(object) {}

    bool isNil() const { return m_object == nullptr; }
    explicit operator bool() const { return m_object != nullptr; }

    T* operator->() const { return &checked(); }
    T& operator*() const { return checked(); }
    T* get() const { return m_object; }
    bool operator==(const Ref&) const = default;

private:
    T& checked() const {
        if (!m_object)
            detail::throwNilObject(typeid(T).name());
        return *m_object;
    }
    T* m_object = nullptr;
};

} // namespace framework
