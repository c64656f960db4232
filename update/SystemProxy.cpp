#include "update/SystemProxy.h"

#include "update/FeedSocket.h"
#include "update/UpdaterEngine.h"

#include <exception>

namespace update {
namespace {

SystemProxyLookup& lookup() {
    static SystemProxyLookup s_lookup;
    return s_lookup;
}

// FIXME: reading the system's proxy settings comes with issue 14; until then none is set.
std::optional<HTTPProxy> systemHTTPProxy() {
    return std::nullopt;
}

} // namespace

void setSystemProxyLookup(SystemProxyLookup newLookup) {
    lookup() = std::move(newLookup);
}

} // namespace update

namespace UpdaterEngine {

void SetSocketProxy(update::FeedSocket& socket) {
    // A proxy that cannot be read leaves the socket as it is: the request still goes out.
    try {
        const std::optional<update::HTTPProxy> proxy =
            update::lookup() ? update::lookup()() : update::systemHTTPProxy();
        if (!proxy)
            return;
        if (!proxy->address.isEmpty())
            socket.setHTTPProxyAddress(proxy->address);
        if (proxy->port > 0)
            socket.setHTTPProxyPort(proxy->port);
    } catch (const std::exception&) {
    }
}

} // namespace UpdaterEngine
