#pragma once

#include "framework/HTTPProxy.h"

#include <QString>

#include <functional>
#include <optional>

namespace update {

// The HTTP proxy that the system's network settings give for one address; none, or one without
// an address, sends the request out directly.
using HTTPProxy = framework::HTTPProxy;

using SystemProxyLookup = std::function<std::optional<HTTPProxy>(const QString& address)>;

// An empty lookup restores the system's. Tests install their own.
void setSystemProxyLookup(SystemProxyLookup lookup);

// Answers the system's proxy for each address as it is asked (the lookup in place then), and
// none when there is none or it cannot be read.
framework::ProxyFinder systemProxyFinder();

} // namespace update
