#pragma once

#include <QString>

#include <functional>

namespace framework {

using AddressAnswer = std::function<void(const QString& address)>;
using NameResolver = std::function<void(const QString& hostName, AddressAnswer answer)>;

// Asks the system resolver for hostName and returns at once, so that a slow resolver never
// holds the event loop. answer runs later, under the dispatch guard, with the first IPv4
// address as dotted text (the first address of any kind when the host has no IPv4 address), or
// the empty text when the name does not resolve. The empty name never resolves.
void lookupHostAddress(const QString& hostName, AddressAnswer answer);

// An empty resolver restores the system's. Tests install their own, which may answer at once
// or later: they never touch the network.
void setNameResolver(NameResolver resolver);

} // namespace framework
