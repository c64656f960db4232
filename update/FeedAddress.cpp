/*
 * Builds the feed's address from the base the build sets and the application name, and judges
 * whether an address may be read as the feed.
 */
#include "update/FeedAddress.h"

#include <QHostAddress>
#include <QUrl>

namespace update {

QString updateServerAddress() {
    QString address = QStringLiteral(BOPPLET_UPDATE_BASE_URL);
    // Every trailing slash goes, so a base ending in "/" or "//" meets "/Updates/" with a single
    // slash.
    while (address.endsWith(u'/'))
        address.chop(1);
    return address;
}

QString feedAddress(const QString& applicationName) {
    QString name = applicationName;
    name.remove(u' ');
    return updateServerAddress() + QStringLiteral("/Updates/") + name +
           QStringLiteral("/appcast.xml");
}

bool isTrustedFeedAddress(const QString& address) {
    const QUrl url(address);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https"))
        return true;
    if (scheme != QStringLiteral("http"))
        return false;
    const QString host = url.host();
    // Only the name "localhost", in any case, or a literal loopback address counts; a host given
    // as any other name makes an invalid QHostAddress, which is not loopback.
    return host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

} // namespace update
