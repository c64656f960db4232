#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace update {

// The HTTP proxy that the system's network settings give for one address. An empty address or
// a port of 0 or less means that part is not set, and the socket keeps what it has.
struct HTTPProxy {
    QString address;
    int port = 0;
};

using SystemProxyLookup = std::function<std::optional<HTTPProxy>(const QString& address)>;

// An empty lookup restores the system's. Tests install their own.
void setSystemProxyLookup(SystemProxyLookup lookup);

} // namespace update
