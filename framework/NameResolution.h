#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace framework {

using AddressAnswer = std::function<void(const QString& address)>;
using AddressListAnswer = std::function<void(const QStringList& addresses)>;
using NameResolver = std::function<void(const QString& hostName, AddressAnswer answer)>;
using NameListResolver = std::function<void(const QString& hostName, AddressListAnswer answer)>;
// The call that a lookup of the system's resolver blocks in, on a thread of the lookup's own:
// the addresses as lookupHostAddresses answers them, or none.
using BlockingNameLookup = std::function<QStringList(const QString& hostName)>;

// Asks the system resolver for hostName and returns at once, so that a slow resolver never
// holds the event loop. answer runs later, under the dispatch guard, with every address of the
// host as text, its IPv4 addresses first and otherwise in the resolver's order, or with none
// when the name does not resolve. The empty name never resolves.
// The answer comes only while receiver lives: a lookup whose asker has gone ends unheard.
// Nothing waits for a lookup that never ends, not even the end of the process.
void lookupHostAddresses(const QString& hostName, QObject* receiver, AddressListAnswer answer);
// The same for the first of those addresses, or the empty text; the receiver is the
// application when none is given.
void lookupHostAddress(const QString& hostName, AddressAnswer answer);
void lookupHostAddress(const QString& hostName, QObject* receiver, AddressAnswer answer);

// An empty resolver restores the system's. Tests install their own, which may answer at once
// or later: they never touch the network. The first kind answers one address (the empty text
// for none), the second every address.
void setNameResolver(NameResolver resolver);
void setNameListResolver(NameListResolver resolver);

// Replaces the blocking call of the system's resolver (getaddrinfo) for the lookups that start
// from now on; an empty function restores it. Tests make it hang, or answer without the network.
void setBlockingNameLookup(BlockingNameLookup lookup);

} // namespace framework
