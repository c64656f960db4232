#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace update {

// The socket of one feed request, as the engine's check starts it: the engine makes it, gives
// it the system's HTTP proxy and starts an asynchronous GET; the socket hands the answer on to
// the feed reader by itself. The engine keeps the socket of the last check until the next
// check replaces it or the program ends.
class FeedSocket {
public:
    virtual ~FeedSocket() = default;

    virtual void setHTTPProxyAddress(const QString& address) = 0;
    virtual void setHTTPProxyPort(int port) = 0;
    // Returns at once; the answer arrives later through the event loop.
    virtual void get(const QString& url) = 0;
};

using FeedSocketMaker = std::function<std::unique_ptr<FeedSocket>()>;

std::unique_ptr<FeedSocket> makeFeedSocket();

// An empty maker restores the program's own socket. Tests install one that records.
void setFeedSocketMaker(FeedSocketMaker maker);

} // namespace update
