#include "update/SystemProxy.h"

#include "framework/HTTPSocket.h"
#include "framework/Replaceable.h"
#include "update/UpdaterEngine.h"

#include <QList>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QUrl>

#include <exception>

namespace update {
namespace {

// Qt reads the proxy environment variables (http_proxy, https_proxy, no_proxy) and, through
// libproxy, the desktop's proxy settings. The first answer is the one to use; only an HTTP
// proxy is taken, so a SOCKS proxy or a direct connection means none.
std::optional<HTTPProxy> systemHTTPProxy(const QString& address) {
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(address)));
    if (proxies.isEmpty() || proxies.first().type() != QNetworkProxy::HttpProxy)
        return std::nullopt;
    return HTTPProxy{proxies.first().hostName(), proxies.first().port()};
}

framework::Replaceable<std::optional<HTTPProxy>(const QString&)>& lookup() {
    static framework::Replaceable<std::optional<HTTPProxy>(const QString&)> s_lookup(
        &systemHTTPProxy);
    return s_lookup;
}

} // namespace

void setSystemProxyLookup(SystemProxyLookup newLookup) {
    lookup().replace(std::move(newLookup));
}

framework::ProxyFinder systemProxyFinder() {
    // A proxy that cannot be read counts as none: the request still goes out.
    return [](const QString& address) -> HTTPProxy {
        try {
            return lookup()(address).value_or(HTTPProxy{});
        } catch (const std::exception&) {
            return {};
        }
    };
}

} // namespace update

namespace UpdaterEngine {

void SetSocketProxy(framework::HTTPSocket& socket) {
    // Asked again for every request and redirect: each address has its own proxy, or none.
    socket.setProxyFinder(update::systemProxyFinder());
}

} // namespace UpdaterEngine
