#pragma once

#include "framework/x11/WindowMapping.h"

#include <QObject>
#include <QWidget>
#include <QWindow>

#include <iterator>
#include <map>

namespace testing_support {

// What a window manager on X11 knows of whom each window belongs to, as openbox keeps it: it
// reads a window's owner (its transient parent) when the window is mapped and when the owner is
// announced anew, and forgets every link to a window that it lets go because it hid. Offscreen,
// where no window manager runs, this stands in for one while it lives.
class WindowOwners final {
public:
    WindowOwners() {
        framework::setTransientParentAnnouncer([this](const QWindow& window) { learn(window); });
    }
    ~WindowOwners() { framework::setTransientParentAnnouncer({}); }
    WindowOwners(const WindowOwners&) = delete;
    WindowOwners& operator=(const WindowOwners&) = delete;

    // Follows the window's maps and hides from now on; makes its native window when it has none.
    void watch(QWidget& window) {
        window.winId();
        QWindow* handle = window.windowHandle();
        if (handle->isVisible())
            learn(*handle);
        QObject::connect(handle, &QWindow::visibleChanged, &m_context, [this, handle](bool shown) {
            if (shown)
                learn(*handle);
            else
                forgetLinksTo(handle);
        });
    }

    // The owner the window manager knows the window by; null for none.
    const QWindow* ownerOf(const QWidget& window) const {
        const auto found = m_owners.find(window.windowHandle());
        return found == m_owners.end() ? nullptr : found->second;
    }

    // As a window manager that lost the links some other way.
    void forgetAll() { m_owners.clear(); }

private:
    void learn(const QWindow& window) { m_owners[&window] = window.transientParent(); }
    void forgetLinksTo(const QWindow* gone) {
        m_owners.erase(gone);
        for (auto link = m_owners.begin(); link != m_owners.end();)
            link = link->second == gone ? m_owners.erase(link) : std::next(link);
    }

    std::map<const QWindow*, const QWindow*> m_owners;
    // Ends the connections before the record goes.
    QObject m_context;
};

} // namespace testing_support
