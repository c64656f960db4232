#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

namespace framework {

// How a GET names what it asks for: the path alone to the server itself, the whole address to an
// HTTP proxy.
enum class RequestTarget { OriginForm, AbsoluteForm };

// The head of a GET of url, as it goes on the wire. It asks for the body as it is stored (no
// Accept-Encoding) and for the connection to close after the response.
QByteArray getRequestHead(const QUrl& url, RequestTarget target);

// The head that asks an HTTP proxy for a tunnel to host (as QUrl::FullyEncoded gives it) and port.
QByteArray connectRequestHead(const QString& host, quint16 port);

} // namespace framework
