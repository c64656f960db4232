#pragma once

#include <QString>

#include <functional>

namespace framework {

// The HTTP proxy that a request goes through. Without an address there is none, and the request
// goes out directly; without a usable port (1 to 65535) the proxy's is 8080.
struct HTTPProxy {
    QString address;
    int port = 0;
};

// Answers the proxy for a request of address: each request of a socket asks anew.
using ProxyFinder = std::function<HTTPProxy(const QString& address)>;

} // namespace framework
