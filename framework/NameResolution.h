#pragma once

#include <QString>

#include <functional>

class QObject;

namespace framework {

using AddressAnswer = std::function<void(const QString& address)>;
using NameResolver = std::function<void(const QString& hostName, AddressAnswer answer)>;
// The call that a lookup of the system's resolver blocks in, on a thread of the lookup's own:
// the address as lookupHostAddress answers it, or the empty text.
using BlockingNameLookup = std::function<QString(const QString& hostName)>;

// Asks the system resolver for hostName and returns at once, so that a slow resolver never
// holds the event loop. answer runs later, under the dispatch guard, with the first IPv4
// address as dotted text (the first address of any kind when the host has no IPv4 address), or
// the empty text when the name does not resolve. The empty name never resolves.
// The answer comes only while receiver lives (the application, when none is given): a lookup
// whose asker has gone ends unheard. Nothing waits for a lookup that never ends, not even the
// end of the process.
void lookupHostAddress(const QString& hostName, AddressAnswer answer);
void lookupHostAddress(const QString& hostName, QObject* receiver, AddressAnswer answer);

// An empty resolver restores the system's. Tests install their own, which may answer at once
// or later: they never touch the network.
void setNameResolver(NameResolver resolver);

// Replaces the blocking call of the system's resolver (getaddrinfo) for the lookups that start
// from now on; an empty function restores it. Tests make it hang, or answer without the network.
void setBlockingNameLookup(BlockingNameLookup lookup);

} // namespace framework
