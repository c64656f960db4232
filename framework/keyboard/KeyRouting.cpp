#include "framework/keyboard/KeyRouting.h"

#include "framework/Guard.h"
#include "framework/keyboard/WindowKeyboard.h"
#include "framework/Window.h"
#include "framework/x11/X11Display.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace framework::keyrouting {
namespace {

// The events that the server sends on a client's request carry this bit.
constexpr uint8_t sentEvent = 0x80;
// The server passes an event that a client sends on as it is, its unused bytes too: these mark the
// focus events that the program sends itself.
constexpr uint8_t ownMark[] = {'B', 'k', 'r'};

bool isOwnMark(const xcb_focus_in_event_t& event) {
    return std::equal(std::begin(ownMark), std::end(ownMark), event.pad0);
}

QNativeInterface::QX11Application* x11() {
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

// The program's top-level window of that X id; null for another program's.
QWindow* programWindow(xcb_window_t id) {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->handle() && window->winId() == id)
            return window;
    }
    return nullptr;
}

bool takesKeys(const QWindow& window) {
    return window.isVisible() && window.type() != Qt::Popup && window.type() != Qt::ToolTip;
}

class Router final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit Router(QObject* parent) : QObject(parent) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        return dispatch("the X server's events",
                        [&] { return filter(*static_cast<xcb_generic_event_t*>(message)); });
    }

private:
    bool filter(const xcb_generic_event_t& event) {
        const bool sent = (event.response_type & sentEvent) != 0;
        switch (event.response_type & ~sentEvent) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
            return !sent && route(reinterpret_cast<const xcb_key_press_event_t&>(event));
        case XCB_FOCUS_IN:
            focusIn(reinterpret_cast<const xcb_focus_in_event_t&>(event), sent);
            return false;
        case XCB_FOCUS_OUT:
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
            keyboard::checkSoon();
            return false;
        case XCB_CLIENT_MESSAGE:
            return isActivationEcho(reinterpret_cast<const xcb_client_message_event_t&>(event));
        default:
            return false;
        }
    }

    void focusIn(const xcb_focus_in_event_t& event, bool sent) {
        if (sent) {
            // One of the program's own, sent to put Qt right: the keys behind it go as the server
            // sends them again.
            if (isOwnMark(event) && m_focusesInFlight > 0 && --m_focusesInFlight == 0)
                m_focusTarget = nullptr;
            return;
        }
        // The keyboard only passing through the window under the pointer says nothing.
        if (event.detail == XCB_NOTIFY_DETAIL_POINTER ||
            event.detail == XCB_NOTIFY_DETAIL_POINTER_ROOT ||
            event.detail == XCB_NOTIFY_DETAIL_NONE)
            return;
        if (const QWindow* window = programWindow(event.event))
            keyboard::takeFromWindowSystem(*window);
        keyboard::checkSoon();
    }

    // Qt asks a window manager to activate a window by a message to the root window, which the
    // server hands to every client that watches the root, Qt too; Qt would take it for the window's
    // activation. The server's own focus events say whether the window was activated.
    bool isActivationEcho(const xcb_client_message_event_t& event) {
        if (m_activeWindowAtom == XCB_NONE)
            m_activeWindowAtom = atom("_NET_ACTIVE_WINDOW");
        return m_activeWindowAtom != XCB_NONE && event.type == m_activeWindowAtom &&
               programWindow(event.window);
    }

    // True when the key was sent on to its window instead.
    bool route(const xcb_key_press_event_t& event) {
        keyboard::noteUserInput();
        // Qt's popups (a menu, a list opened from a button) take the keys in their own way.
        if (QApplication::activePopupWidget())
            return false;
        const QWindow* window = programWindow(event.event);
        if (!window)
            return false;
        const QWindow* target = window;
        if (!takesKeys(*window)) {
            // A window that has gone from the screen: the keys that the server still sent it
            // belong to the window that gets the keyboard.
            const Window* owner = keyboard::owner();
            target = owner ? owner->windowHandle() : nullptr;
            if (!target)
                return false;
        }
        if (m_focusesInFlight == 0 && QGuiApplication::focusWindow() == target)
            return false;
        sendAgain(event, *target);
        return true;
    }

    // Through the server, so that it comes back after every event already on its way: first, where
    // Qt still has the keyboard elsewhere, a focus event that tells Qt where it is; then the key.
    void sendAgain(const xcb_key_press_event_t& event, const QWindow& target) {
        xcb_connection_t* connection = x11() ? x11()->connection() : nullptr;
        if (!connection)
            return;
        const auto id = static_cast<xcb_window_t>(target.winId());
        if (QGuiApplication::focusWindow() != &target && m_focusTarget != &target) {
            xcb_focus_in_event_t focus{};
            focus.response_type = XCB_FOCUS_IN;
            focus.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
            focus.event = id;
            focus.mode = XCB_NOTIFY_MODE_NORMAL;
            std::copy(std::begin(ownMark), std::end(ownMark), focus.pad0);
            send(connection, id, &focus);
            ++m_focusesInFlight;
            m_focusTarget = &target;
        }
        xcb_key_press_event_t key = event;
        key.event = id;
        key.child = XCB_NONE;
        send(connection, id, &key);
        xcb_flush(connection);
    }

    template <class Event>
    static void send(xcb_connection_t* connection, xcb_window_t window, const Event* event) {
        // xcb sends 32 bytes whatever the event's kind.
        char bytes[32] = {};
        static_assert(sizeof(Event) <= sizeof(bytes));
        std::memcpy(bytes, event, sizeof(Event));
        // No mask: to the client that made the window, the program itself.
        xcb_send_event(connection, false, window, XCB_EVENT_MASK_NO_EVENT, bytes);
    }

    static xcb_atom_t atom(const char* name) {
        xcb_connection_t* connection = x11() ? x11()->connection() : nullptr;
        if (!connection)
            return XCB_NONE;
        const auto cookie =
            xcb_intern_atom(connection, true, static_cast<uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t found = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return found;
    }

    xcb_atom_t m_activeWindowAtom = XCB_NONE;
    int m_focusesInFlight = 0;
    // The window that the last focus event in flight names.
    QPointer<const QWindow> m_focusTarget;
};

} // namespace

void start() {
    static QPointer<Router> s_router;
    QCoreApplication* application = QCoreApplication::instance();
    if (s_router || !application || !x11::onX11())
        return;
    s_router = new Router(application);
    application->installNativeEventFilter(s_router);
}

} // namespace framework::keyrouting
