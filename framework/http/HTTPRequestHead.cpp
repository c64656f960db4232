#include "framework/http/HTTPRequestHead.h"

#include <QUrl>

namespace framework {
namespace {

// Servers that turn away a request without one see what Qt's own client sent.
constexpr char userAgent[] = "Mozilla/5.0";

// "host" or "host:port", an IPv6 address in brackets. The host comes from QUrl::FullyEncoded,
// so a name is already in its ASCII form.
QByteArray authority(const QString& host, int port) {
    QByteArray text = host.toLatin1();
    if (host.contains(u':'))
        text = '[' + text + ']';
    return port < 0 ? text : text + ':' + QByteArray::number(port);
}

QByteArray originForm(const QUrl& url) {
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    return target;
}

} // namespace

QByteArray getRequestHead(const QUrl& url, RequestTarget target) {
    const QByteArray hostField = authority(url.host(QUrl::FullyEncoded), url.port());
    const QByteArray path = originForm(url);
    const QByteArray requestTarget =
        target == RequestTarget::OriginForm
            ? path
            : url.scheme().toLower().toLatin1() + "://" + hostField + path;
    return "GET " + requestTarget + " HTTP/1.1\r\nHost: " + hostField +
           "\r\nUser-Agent: " + userAgent + "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
}

QByteArray connectRequestHead(const QString& host, quint16 port) {
    const QByteArray target = authority(host, port);
    return "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\nUser-Agent: " + userAgent +
           "\r\n\r\n";
}

} // namespace framework
