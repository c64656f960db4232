#pragma once

#include "framework/HTTPSocket.h"

#include <QByteArray>
#include <QString>

namespace framework {
class InternetHeaders;
}

// The socket of one feed check of the engine's own. It follows up to four redirects itself and
// hands the body of the first response that is not one to UpdaterEngine::GotXML; a request that
// fails, a feed that is too long or too slow, or an answer over plain http from a host that is
// not this computer ends the check without a word. The engine makes a new socket for every check
// and keeps it until the next one.
class UpdateHTTPSocket final : public framework::HTTPSocket {
public:
    // Generous for a feed of release entries, and small enough to hold in memory.
    static constexpr qint64 maximumFeedLength = 1024 * 1024;
    // For each request, redirects included: the whole response must arrive within it.
    static constexpr int feedTimeoutMs = 30000;

    explicit UpdateHTTPSocket(QObject* parent = nullptr);

protected:
    // Redirect responses that this socket received; never lowered.
    int RedirectCount = 0;

private:
    void PageReceived(const QString& address, int status, const framework::InternetHeaders& headers,
                      const QByteArray& content);
};
