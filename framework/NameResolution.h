#pragma once

#include <QString>

#include <functional>

namespace framework {

using NameResolver = std::function<QString(const QString& hostName)>;

// Asks the system resolver for hostName and waits for its answer: the first IPv4 address as
// dotted text (the first address of any kind when the host has no IPv4 address), or the empty
// text when the name does not resolve. The empty name never resolves.
QString resolveHostAddress(const QString& hostName);

// An empty resolver restores the system's. Tests install their own: they never touch the network.
void setNameResolver(NameResolver resolver);

} // namespace framework
