#include "update/UpdateHTTPSocket.h"

#include "framework/InternetHeaders.h"
#include "update/FeedAddress.h"
#include "update/UpdaterEngine.h"

UpdateHTTPSocket::UpdateHTTPSocket(QObject* parent) : framework::HTTPSocket(parent) {
    setMaximumLength(maximumFeedLength);
    setTimeoutMs(feedTimeoutMs);
    onPageReceived = [this](const QString& address, int status,
                            const framework::InternetHeaders& headers, const QByteArray& content) {
        PageReceived(address, status, headers, content);
    };
}

void UpdateHTTPSocket::PageReceived(const QString& address, int status,
                                    const framework::InternetHeaders& headers,
                                    const QByteArray& content) {
    // Plain http from another computer may have been answered by anyone on the way: neither its
    // feed nor where it redirects to is taken, and the check ends as a failed request does.
    if (!update::isTrustedFeedAddress(address))
        return;
    if (framework::isRedirect(status)) {
        ++RedirectCount;
        if (RedirectCount >= framework::redirectLimit) {
            UpdaterEngine::DisplayError(QStringLiteral("Too many redirects."));
            return;
        }
        // A target that may not be followed counts as a redirect without a new location.
        const QString target =
            framework::redirectTarget(address, headers.value(QStringLiteral("Location")));
        if (!target.isEmpty()) {
            followRedirect(target);
            return;
        }
    }
    UpdaterEngine::GotXML(content);
}
