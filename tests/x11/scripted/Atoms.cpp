/*
 * Gives names to a fixed set of atoms on one connection, and reads and writes properties as lists
 * of 32-bit items. Atoms::intern looks up each name in the names table and stores the result in
 * the matching Atoms member through a member pointer. It sends every request before it waits for
 * any reply, so the round trips overlap. readList and hasProperty both go through readProperty,
 * and xcb allocates each reply with malloc, so FreeReply frees it.
 */
#include "scripted/Atoms.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace scripted_wm {
namespace {

struct Named {
    xcb_atom_t Atoms::*member;
    const char* name;
};

// intern matches cookies[index] with names[index], so the order of this table decides which reply
// fills which member.
constexpr Named names[] = {
    {&Atoms::wmState, "WM_STATE"},
    {&Atoms::wmProtocols, "WM_PROTOCOLS"},
    {&Atoms::wmTakeFocus, "WM_TAKE_FOCUS"},
    {&Atoms::wmScreenSelection, "WM_S0"},
    {&Atoms::utf8String, "UTF8_STRING"},
    {&Atoms::supported, "_NET_SUPPORTED"},
    {&Atoms::supportingCheck, "_NET_SUPPORTING_WM_CHECK"},
    {&Atoms::name, "_NET_WM_NAME"},
    {&Atoms::clientList, "_NET_CLIENT_LIST"},
    {&Atoms::clientListStacking, "_NET_CLIENT_LIST_STACKING"},
    {&Atoms::activeWindow, "_NET_ACTIVE_WINDOW"},
    {&Atoms::state, "_NET_WM_STATE"},
    {&Atoms::stateFullScreen, "_NET_WM_STATE_FULLSCREEN"},
    {&Atoms::stateAbove, "_NET_WM_STATE_ABOVE"},
    {&Atoms::restackWindow, "_NET_RESTACK_WINDOW"},
    {&Atoms::frameExtents, "_NET_FRAME_EXTENTS"},
    {&Atoms::moveResizeWindow, "_NET_MOVERESIZE_WINDOW"},
    {&Atoms::windowType, "_NET_WM_WINDOW_TYPE"},
    {&Atoms::windowTypeDock, "_NET_WM_WINDOW_TYPE_DOCK"},
    {&Atoms::userTime, "_NET_WM_USER_TIME"},
};

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeReply>;

PropertyReply readProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    // In 32-bit units; more than any property the manager reads holds.
    constexpr std::uint32_t longestRead = 1024;
    // This does not delete the property and accepts any type. Anything past longestRead units is
    // cut off.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, XCB_ATOM_ANY, 0, longestRead);
    // If the request fails, for example because the window no longer exists, the reply is null.
    return PropertyReply(xcb_get_property_reply(connection, cookie, nullptr));
}

} // namespace

Atoms Atoms::intern(xcb_connection_t* connection) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    // An only_if_exists of 0 makes the server create any atom that does not exist yet.
    for (const Named& named : names)
        cookies.push_back(xcb_intern_atom(
            connection, 0, static_cast<std::uint16_t>(std::strlen(named.name)), named.name));
    Atoms atoms;
    for (std::size_t index = 0; index < cookies.size(); ++index) {
        const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(
            xcb_intern_atom_reply(connection, cookies[index], nullptr));
        // If a reply is missing, its member keeps XCB_NONE.
        if (reply)
            atoms.*names[index].member = reply->atom;
    }
    return atoms;
}

std::vector<std::uint32_t> Atoms::supportedList() const {
    return {supportingCheck, clientList, clientListStacking, activeWindow,
            state,           stateAbove, stateFullScreen,    restackWindow,
            frameExtents,    windowType, windowTypeDock,     moveResizeWindow};
}

std::vector<std::uint32_t> readList(xcb_connection_t* connection, xcb_window_t window,
                                    xcb_atom_t property) {
    const PropertyReply reply = readProperty(connection, window, property);
    // A format of 0 means the property is absent. This check also turns away 8-bit and 16-bit
    // values.
    if (!reply || reply->format != 32)
        return {};
    const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so a list of three windows has 12 bytes and gives 3 items.
    return {first, first + xcb_get_property_value_length(reply.get()) / 4};
}

bool hasProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    const PropertyReply reply = readProperty(connection, window, property);
    // The type is XCB_NONE only when the property is absent. A property with zero items still
    // counts as present.
    return reply && reply->type != XCB_NONE;
}

void writeList(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
               xcb_atom_t type, const std::vector<std::uint32_t>& items) {
    // Replace mode drops the old contents. With format 32 the count is in items, not bytes, and an
    // empty vector leaves a present, empty property.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 32,
                        static_cast<std::uint32_t>(items.size()), items.data());
}

} // namespace scripted_wm
