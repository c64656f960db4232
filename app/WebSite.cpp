/*
 * Turns the build-time address setting into a URL on each call.
 */
#include "app/WebSite.h"

namespace app {

QUrl webSiteHomePage() {
    return QUrl(QStringLiteral(BOPPLET_WEB_SITE_URL));
}

} // namespace app
