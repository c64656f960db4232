#include "update/FeedAddress.h"

namespace update {

QString updateServerAddress() {
    QString address = QStringLiteral(BOPPLET_UPDATE_BASE_URL);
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

} // namespace update
