#include "framework/WebBrowser.h"

#include <QDesktopServices>
#include <QLoggingCategory>

namespace framework {
namespace {

Q_LOGGING_CATEGORY(browserLog, "framework.browser", QtWarningMsg)

UrlOpener& opener() {
    static UrlOpener s_opener;
    return s_opener;
}

void openInBrowser(const QUrl& url) {
    // Without a browser there is nothing to show it in, and nothing the program can do about it.
    if (!QDesktopServices::openUrl(url))
        qCWarning(browserLog) << "no web browser opened" << url.toDisplayString();
}

} // namespace

void showUrl(const QUrl& url) {
    if (opener())
        opener()(url);
    else
        openInBrowser(url);
}

void setUrlOpener(UrlOpener newOpener) {
    opener() = std::move(newOpener);
}

} // namespace framework
