#pragma once

#include <QObject>

#include <functional>
#include <type_traits>
#include <typeinfo>

namespace framework {

// Keeps the release routines of the single instances (windows, the menu bar) so that
// finalisation can drop them in reverse order of creation, before the Qt application ends.
class SingleInstances final {
public:
    static void registerRelease(std::function<void()> release);
    static void releaseAll();
};

namespace detail {
[[noreturn]] void throwAskedForWhileBuilt(const std::type_info& type);
}

// A class reached through one global accessor: instance() creates it on first use and returns
// the same object afterwards. T must be default-constructible by SingleInstance.
template <class T> class SingleInstance {
public:
    // A window lays itself out in its constructor, and its Open event follows. A failure in
    // either passes to the caller; a window whose Open event failed stays, and later calls
    // return it. Asking for the instance while its constructor runs throws RuntimeException:
    // there would be two.
    static T& instance() {
        if (s_instance)
            return *s_instance;
        if (s_building)
            detail::throwAskedForWhileBuilt(typeid(T));
        s_instance = build();
        SingleInstances::registerRelease([] { release(); });
        if constexpr (std::is_base_of_v<QObject, T>) {
            // Deleted by anyone else (Qt, a close for good), it is forgotten, never dangling.
            T* object = s_instance;
            QObject::connect(object, &QObject::destroyed, [object] { forget(object); });
        }
        if constexpr (requires(T & object) { object.windowCreated(); })
            s_instance->windowCreated();
        return *s_instance;
    }
    static bool exists() { return s_instance != nullptr; }
    static T* existing() { return s_instance; }

    // Drops the instance; the next instance() makes a new one.
    static void release() {
        T* old = s_instance;
        s_instance = nullptr;
        delete old;
    }

protected:
    SingleInstance() = default;
    // A window that closes for good (not merely hidden) forgets itself here.
    static void forget(T* object) {
        if (s_instance == object)
            s_instance = nullptr;
    }

private:
    static T* build() {
        s_building = true;
        try {
            T* object = new T();
            s_building = false;
            return object;
        } catch (...) {
            s_building = false;
            throw;
        }
    }

    static inline T* s_instance = nullptr;
    static inline bool s_building = false;
};

} // namespace framework
