#pragma once

#include <QUrl>

namespace app {

// The home page of the maker's web site, from the build setting BOPPLET_WEB_SITE_URL: the page
// that the Visit command and the about window's link open.
QUrl webSiteHomePage();

} // namespace app
