#pragma once

#include <functional>
#include <memory>

namespace framework {
class HTTPSocket;
}

namespace update {

using DownloadSocketMaker = std::function<std::unique_ptr<framework::HTTPSocket>()>;

// The update window's socket for the installer: a plain HTTPSocket, unless a test has installed
// a maker of its own (one that answers as an https server would, which the loopback server
// cannot). The window asks for the body in pieces, through onReceiveProgress, after the head
// through onHeadReceived: a maker's socket delivers them so.
std::unique_ptr<framework::HTTPSocket> makeDownloadSocket();

// An empty maker restores the plain socket.
void setDownloadSocketMaker(DownloadSocketMaker maker);

} // namespace update
