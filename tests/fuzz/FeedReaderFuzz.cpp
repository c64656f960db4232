// The feed reader takes any bytes as the update feed. It offers at most one version, and only
// from a document that parses and declares no document type; an offered version is newer than the
// running one and than the one offered last, and is stored as offered last by the time it shows;
// nothing else changes what is stored. A check that the user asked for ends in exactly one message
// box unless it offered; an automatic check shows none. Where a redirect of the feed request leads
// is an http or https address, never one that steps down from https to http, or nothing.
//
// The first byte's switches: 0 the user asked for the check; 1 and 2 choose the version offered
// last before the check; 6 tests a redirect in place of a feed, from the first text (the address
// requested) to the rest of the input (the location it answered).
#include "FuzzSupport.h"

#include "framework/Application.h"
#include "framework/HTTPSocket.h"
#include "framework/MessageBox.h"
#include "update/UpdateOffer.h"
#include "update/UpdaterEngine.h"

#include <QDomDocument>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <array>

using fuzzing::check;

namespace {

const QString runningVersion = QStringLiteral("1.2.0");
const std::array<QString, 4> lastOfferedVersions = {
    QString(), QStringLiteral("1.3.0"), QStringLiteral("1.10"), QStringLiteral("9.9.9")};

// The running program and recorders in place of the message box and the update window.
struct Environment {
    QString home = fuzzing::startQtApplication();
    framework::Application application;
    QStringList messages;
    QList<update::UpdateOffer> offers;
    QStringList storedAtOffer;

    Environment() {
        application.setVersion(1, 2, 0);
        UpdaterEngine::appname = QStringLiteral("Bopplet");
        framework::setMessageBoxPresenter([this](const QString& text) { messages << text; });
        update::setOfferPresenter([this](const update::UpdateOffer& offer) {
            offers << offer;
            storedAtOffer << UpdaterEngine::LastUpdateVersion();
        });
    }
};

Environment& sharedEnvironment() {
    // Never deleted: Qt's objects outlive every input and end with the process.
    static Environment* const environment = new Environment();
    return *environment;
}

bool parses(const QByteArray& feed) {
    QDomDocument document;
    return static_cast<bool>(document.setContent(feed, false));
}

bool declaresADocumentType(const QByteArray& feed) {
    QDomDocument document;
    return document.setContent(feed, false) && !document.doctype().name().isEmpty();
}

void checkFeed(Environment& environment, fuzzing::InputReader& input) {
    const bool userCheck = input.switchOn(0);
    const QString lastOffered =
        lastOfferedVersions[std::size_t(input.switchOn(1)) + 2 * std::size_t(input.switchOn(2))];
    const QByteArray feed = input.restBytes();
    // Written only when it differs: the store goes to disk on every write.
    if (UpdaterEngine::LastUpdateVersion() != lastOffered)
        UpdaterEngine::setLastUpdateVersion(lastOffered);
    UpdaterEngine::Manually = userCheck;
    environment.messages.clear();
    environment.offers.clear();
    environment.storedAtOffer.clear();

    UpdaterEngine::GotXML(feed);

    const QList<update::UpdateOffer>& offers = environment.offers;
    const QStringList& messages = environment.messages;
    check(offers.size() <= 1, "at most one offer");
    check(UpdaterEngine::FoundUpdate == !offers.isEmpty(), "an update is found when it is offered");
    const QString stored = UpdaterEngine::LastUpdateVersion();
    if (offers.isEmpty()) {
        check(stored == lastOffered, "without an offer the version offered last stays",
              {lastOffered, stored});
    } else {
        const QString offered = offers.first().version;
        check(parses(feed), "an offer comes from a document that parses", {offered});
        check(!declaresADocumentType(feed),
              "an offer comes from a document without a document type, whose entities could "
              "make it grow without bound",
              {offered});
        check(UpdaterEngine::VersionIsNewer(runningVersion, offered),
              "the offered version is newer than the running one", {offered});
        check(UpdaterEngine::VersionIsNewer(lastOffered, offered),
              "the offered version is newer than the one offered last", {lastOffered, offered});
        check(environment.storedAtOffer == QStringList{offered} && stored == offered,
              "the offered version is stored as offered last when it shows", {offered, stored});
    }
    const bool toldTheUser = userCheck && offers.isEmpty();
    check(messages.size() == (toldTheUser ? 1 : 0),
          "a user's check without an offer tells the outcome once; nothing else does",
          {messages.join(QStringLiteral(" | "))});
    if (toldTheUser) {
        const QString current = UpdaterEngine::kYouhavethecurrentversion();
        check(messages.first() == current ||
                  messages.first() == UpdaterEngine::kFailedToFindUpdate(),
              "the message tells the outcome of the check", {messages.first()});
        check(messages.first() != current || parses(feed),
              "only a document that parses tells of the current version");
    }
}

bool isHTTPScheme(const QString& scheme) {
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

void checkRedirect(fuzzing::InputReader& input) {
    const QString requested = input.text();
    const QString location = input.restText();
    const QString target = framework::redirectTarget(requested, location);
    if (target.isEmpty())
        return;
    const QUrl url(target);
    check(url.isValid() && !url.host().isEmpty() && isHTTPScheme(url.scheme().toLower()),
          "a redirect leads to an http or https address", {requested, location, target});
    // Only what the feed socket requests can be redirected: a valid http or https address.
    const QUrl requestedUrl(requested, QUrl::StrictMode);
    if (requestedUrl.isValid() && requestedUrl.scheme().toLower() == QStringLiteral("https"))
        check(url.scheme().toLower() == QStringLiteral("https"),
              "a redirect never steps down from https to http", {requested, location, target});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Environment& environment = sharedEnvironment();
    fuzzing::InputReader input(data, size);
    if (input.switchOn(6))
        checkRedirect(input);
    else
        checkFeed(environment, input);
    return 0;
}
