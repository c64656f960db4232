#pragma once

#include "framework/Exceptions.h"

#include <memory>
#include <typeinfo>
#include <utility>

namespace framework {

namespace detail {
[[noreturn]] void throwNilObject(const std::type_info& type);

template <class T> T& checked(T* object) {
    if (!object)
        throwNilObject(typeid(T));
    return *object;
}
} // namespace detail

template <class T> class SharedHandle;

// An owning pointer that may be empty ("nil"). Using an empty handle throws
// NilObjectException instead of dereferencing null.
template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    explicit Handle(std::unique_ptr<T> object) : m_object(std::move(object)) {}

    bool isNil() const { return !m_object; }
    explicit operator bool() const { return static_cast<bool>(m_object); }

    T* operator->() const { return &detail::checked(m_object.get()); }
    T& operator*() const { return detail::checked(m_object.get()); }
    T* get() const { return m_object.get(); }
    void reset() { m_object.reset(); }

private:
    friend class SharedHandle<T>;
    std::unique_ptr<T> m_object;
};

template <class T, class... Args> Handle<T> makeHandle(Args&&... args) {
    return Handle<T>(std::make_unique<T>(std::forward<Args>(args)...));
}

// An owning pointer that may be nil, for an object with more than one owner: the object lives
// until the last handle to it is dropped. Using a nil handle throws NilObjectException.
template <class T> class SharedHandle {
public:
    SharedHandle() = default;
    SharedHandle(std::nullptr_t) {}
    // Takes over the object of a handle that owned it alone.
    SharedHandle(Handle<T>&& handle) : m_object(std::move(handle.m_object)) {}

    bool isNil() const { return !m_object; }
    explicit operator bool() const { return static_cast<bool>(m_object); }

    T* operator->() const { return &detail::checked(m_object.get()); }
    T& operator*() const { return detail::checked(m_object.get()); }
    T* get() const { return m_object.get(); }
    void reset() { m_object.reset(); }
    // Two handles are equal when they share one object, or are both nil.
    bool operator==(const SharedHandle& other) const { return m_object == other.m_object; }

private:
    std::shared_ptr<T> m_object;
};

// A non-owning link to an object that may be missing; use throws NilObjectException.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(T* object) : m_object(object) {}

    bool isNil() const { return m_object == nullptr; }
    explicit operator bool() const { return m_object != nullptr; }

    T* operator->() const { return &detail::checked(m_object); }
    T& operator*() const { return detail::checked(m_object); }
    T* get() const { return m_object; }
    bool operator==(const Ref&) const = default;

private:
    T* m_object = nullptr;
};

} // namespace framework
