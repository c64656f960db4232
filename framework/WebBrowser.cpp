#include "framework/WebBrowser.h"

#include "framework/Replaceable.h"

#include <QDesktopServices>
#include <QLoggingCategory>

namespace framework {
namespace {

Q_LOGGING_CATEGORY(browserLog, "framework.browser", QtWarningMsg)

void openInBrowser(const QUrl& url) {
    // Without a browser there is nothing to show it in, and nothing the program can do about it.
    if (!QDesktopServices::openUrl(url))
        qCWarning(browserLog) << "no web browser opened" << url.toDisplayString();
}

Replaceable<void(const QUrl&)>& opener() {
    static Replaceable<void(const QUrl&)> s_opener(&openInBrowser);
    return s_opener;
}

} // namespace

void showUrl(const QUrl& url) {
    opener()(url);
}

void setUrlOpener(UrlOpener newOpener) {
    opener().replace(std::move(newOpener));
}

} // namespace framework
