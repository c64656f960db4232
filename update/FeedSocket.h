#pragma once

#include <functional>
#include <memory>

namespace framework {
class HTTPSocket;
}

namespace update {

using FeedSocketMaker = std::function<std::unique_ptr<framework::HTTPSocket>()>;

// A new socket for one feed request: an UpdateHTTPSocket, which hands the answer on to the feed
// reader by itself, unless a test has installed a maker of its own.
std::unique_ptr<framework::HTTPSocket> makeFeedSocket();

// An empty maker restores the program's own socket. Tests install one that records.
void setFeedSocketMaker(FeedSocketMaker maker);

} // namespace update
