/*
 * Carries out the engine's start-up, its own checks and its finalisation on the module state that
 * the header declares. Init keeps the feed address, its host and the application name, lets
 * CheckUpdateMac try the outside framework, and may start SearchUpdate only when updaterRef stayed
 * nil. SearchUpdate numbers each check and has HasInternetConnection resolve the feed's host. Only
 * for the latest number does it send the feed request through a new socket in sendFeedRequest.
 * release raises the number as well, so a lookup still pending at finalisation is ignored.
 */
#include "update/UpdaterEngine.h"

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/Guard.h"
#include "framework/Localization.h"
#include "framework/MessageBox.h"
#include "framework/NameResolution.h"
#include "update/FeedSocket.h"

#include <exception>

namespace UpdaterEngine {
namespace {

// Throws NilObjectException without an application object; Init passes it on through
// nameFromExecutable.
framework::FolderItem executableFile() {
    const framework::Application* application = framework::Application::current();
    if (!application)
        throw framework::NilObjectException(
            QStringLiteral("Reading the executable file: the application object does not exist"));
    return framework::FolderItem(application->executablePath());
}

void removeFirst(QString& text, const QString& part) {
    const auto at = text.indexOf(part, 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.remove(at, part.size());
}

// Each suffix goes at its first place, letter case ignored, in this order: "App.debug.exe" loses
// ".exe" and then ".debug", leaving "App".
QString nameFromExecutable() {
    QString name = executableFile().name();
    for (const char* suffix : {".exe", ".app", ".debug"})
        removeFirst(name, QString::fromLatin1(suffix));
    return name;
}

// Counts the checks, so that the answer of a superseded connection test is recognised.
quint64& latestCheck() {
    static quint64 s_latestCheck = 0;
    return s_latestCheck;
}

// A socket may be replaced from within one of its own events, so it goes once that event is over.
void retire(std::unique_ptr<framework::HTTPSocket> socket) {
    if (!socket)
        return;
    // Closed first so that it reports nothing more; release hands it over to deleteLater, so the
    // unique_ptr does not delete it when this function ends.
    socket->close();
    socket.release()->deleteLater();
}

void sendFeedRequest() {
    retire(std::move(updatesocket));
    updatesocket = update::makeFeedSocket();
    // Set before get, so that the feed request already goes by the proxy.
    SetSocketProxy(*updatesocket);
    updatesocket->get(URL);
}

QString text(const char* name, const QString& englishDefault, const QString& language) {
    return framework::localizedString(QStringLiteral("UpdaterEngine.") + QString::fromLatin1(name),
                                      englishDefault, language);
}

} // namespace

void Init(const QString& feedAddress, const QString& applicationName) {
    URL = feedAddress;
    domainName = findDomainName(feedAddress);
    appname = applicationName.isEmpty() ? nameFromExecutable() : applicationName;
    // Runs before the test below, which reads updaterRef: a loaded outside framework keeps the
    // engine's own check from starting.
    CheckUpdateMac();
    // SecondLaunchFlag is read before the next line stores it, so the first launch never checks
    // automatically.
    if (SecondLaunchFlag() && updaterRef.isNil() && automaticallyCheckForUpdates())
        SearchUpdate(CheckKind::Automatic);
    setSecondLaunchFlag(true);
}

void CheckForUpdates() {
    if (updaterRef) {
        updaterRef->checkForUpdates();
        return;
    }
    if (TestWindowsOnMac)
        SearchUpdate(CheckKind::AskedByUser);
}

void CheckUpdateMac() {
    // The outside framework is optional: whatever keeps it from loading leaves the checking to
    // the engine and is not reported.
    try {
        const framework::Handle<framework::FolderItem> folder = executableFile().parent();
        const framework::FolderItem frameworkFolder =
            folder->child(QStringLiteral("Sparkle.framework"));
        if (!frameworkFolder.exists())
            return;
        updaterRef = framework::OutsideUpdater::load(frameworkFolder);
        if (updaterRef && updaterRef->automaticallyChecksForUpdates())
            updaterRef->checkForUpdatesInBackground();
    } catch (const std::exception&) {
    }
}

void SearchUpdate(CheckKind kind) {
    const bool userCheck = kind == CheckKind::AskedByUser;
    Manually = userCheck;
    // Forgetting the version offered last lets a check the user asked for offer that version
    // again.
    if (userCheck)
        setLastUpdateVersion(QString());
    // The check before this one must not report into it.
    if (updatesocket)
        updatesocket->close();
    forgetFeedBeingRead();
    // Each check takes a new number that its answer carries: when checks 5 and 6 start one after
    // the other, the answer of 5 finds 6 latest and is dropped.
    const quint64 check = ++latestCheck();
    HasInternetConnection([check, userCheck](bool connected) {
        if (check != latestCheck())
            return;
        framework::guarded(framework::Location::method(QStringLiteral("UpdaterEngine"),
                                                       QStringLiteral("SearchUpdate")),
                           [&] {
                               if (connected)
                                   sendFeedRequest();
                               else if (userCheck)
                                   framework::msgBox(kNoInternetConnection());
                           });
    });
}

void HasInternetConnection(std::function<void(bool connected)> answer) {
    framework::lookupHostAddress(domainName, [answer = std::move(answer)](const QString& address) {
        // An empty address means the host did not resolve.
        answer(!address.isEmpty());
    });
}

QString findDomainName(const QString& address) {
    const auto slashes = address.indexOf(QStringLiteral("//"));
    if (slashes < 0)
        return {};
    const auto start = slashes + 2;
    auto end = start;
    while (end < address.size() && address[end] != u'/' && address[end] != u'?' &&
           address[end] != u'#')
        ++end;
    QString host = address.mid(start, end - start);
    // lastIndexOf gives -1 without "@", so nothing is removed; otherwise everything up to the last
    // "@" goes.
    host.remove(0, host.lastIndexOf(u'@') + 1);
    // A bracketed IPv6 host is taken before the colon test, since its address holds colons;
    // without "]" the host is empty.
    if (host.startsWith(u'[')) {
        const auto close = host.indexOf(u']');
        return close < 0 ? QString() : host.mid(1, close - 1);
    }
    const auto colon = host.indexOf(u':');
    return colon < 0 ? host : host.left(colon);
}

void DisplayError(const QString& detail) {
    framework::msgBox(kFailedToFindUpdate() + QStringLiteral("\n\n") + detail);
}

QString kNoInternetConnection(const QString& language) {
    return text("kNoInternetConnection", QStringLiteral("No Internet connection available."),
                language);
}

QString kYouhavethecurrentversion(const QString& language) {
    return text("kYouhavethecurrentversion", QStringLiteral("You have the current version."),
                language);
}

QString kFailedToFindUpdate(const QString& language) {
    return text("kFailedToFindUpdate",
                QStringLiteral("An error occurred in retrieving update information. Please try "
                               "again later."),
                language);
}

QString kLanguage(const QString& language) {
    return text("kLanguage", QStringLiteral("?"), language);
}

void release() {
    // Raised first so that a host lookup still pending finds its check superseded.
    ++latestCheck();
    forgetFeedBeingRead();
    updatesocket.reset();
    updaterRef.reset();
    URL.clear();
    domainName.clear();
    appname.clear();
    Manually = false;
    FoundUpdate = false;
    FoundCurrentVersion = false;
    TestWindowsOnMac = false;
}

} // namespace UpdaterEngine
