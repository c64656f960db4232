// The feed reader takes any bytes as the update feed. It offers at most one version, and only
// from a document that parses and declares no document type; an offered version is at most
// update::maximumVersionLength characters long, newer than the running one and than the one
// offered last (a stored version longer than that bound counts as none), and is stored as offered
// last by the time it shows; nothing else changes what is stored. The offer's sentence shows the
// version without characters that would break or turn it round, and cut short. A check that the
// user asked for ends in exactly one message box unless it offered; an automatic check shows
// none. Where a redirect of the feed request leads is an http or https address, never one that
// steps down from https to http, or nothing.
//
// The first byte's switches: 0 the user asked for the check; 1 and 2 choose the version offered
// last before the check; 4 lengthens that version by as many "0"s as the next three bytes say
// (least significant first, at most 1 MiB); 3 builds the feed from a text (its beginning), a
// second text that is repeated the next byte times 64 times, and the rest of the input (its
// end), never past 64 KiB; 6 tests a redirect in place of a feed, from the first text (the
// address requested) to the rest of the input (the location it answered).
#include "FuzzSupport.h"

#include "framework/Application.h"
#include "framework/HTTPSocket.h"
#include "framework/MessageBox.h"
#include "framework/Text.h"
#include "update/UpdateOffer.h"
#include "update/UpdateWindowTexts.h"
#include "update/UpdaterEngine.h"
#include "update/VersionComparison.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QEventLoop>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <array>
#include <string>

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

// What the feed request passes on at most.
constexpr qsizetype maximumFeedLength = 1024 * 1024;
// A feed built from a repeated piece stays far below that: a megabyte costs seconds under the
// sanitizers, past the target's time-out on a busy machine.
constexpr qsizetype maximumBuiltFeedLength = 64 * 1024;

// The feed as Qt's parser reads it; parsed once, since a feed of 1 MiB takes a while.
struct ParsedFeed {
    bool parses = false;
    bool declaresADocumentType = false;
};

ParsedFeed parsed(const QByteArray& feed) {
    QDomDocument document;
    const bool parses = static_cast<bool>(document.setContent(feed, false));
    return {parses, parses && !document.doctype().name().isEmpty()};
}

QString lastOfferedVersion(fuzzing::InputReader& input) {
    QString version =
        lastOfferedVersions[std::size_t(input.switchOn(1)) + 2 * std::size_t(input.switchOn(2))];
    if (input.switchOn(4)) {
        qsizetype zeros = input.byte();
        zeros += qsizetype(input.byte()) << 8;
        zeros += qsizetype(input.byte()) << 16;
        version += QString(std::min(zeros, maximumFeedLength), u'0');
    }
    return version;
}

QByteArray feedOf(fuzzing::InputReader& input) {
    if (!input.switchOn(3))
        return input.restBytes();
    QByteArray feed = input.bytes();
    const QByteArray piece = input.bytes();
    const int count = input.byte() * 64;
    const QByteArray end = input.restBytes();
    for (int repeat = 0; repeat < count && !piece.isEmpty() &&
                         feed.size() + piece.size() + end.size() <= maximumBuiltFeedLength;
         ++repeat)
        feed += piece;
    return feed + end;
}

bool isShownInASentence(char32_t character) {
    const QChar::Category category = QChar::category(character);
    return category != QChar::Other_Control && category != QChar::Separator_Line &&
           category != QChar::Separator_Paragraph && character != 0x061C && character != 0x200E &&
           character != 0x200F && !(character >= 0x202A && character <= 0x202E) &&
           !(character >= 0x2066 && character <= 0x2069);
}

void checkShownVersion(const QString& offered) {
    const std::u32string shown = framework::text::codePoints(UpdateWindowTexts::feedValue(offered));
    check(qsizetype(shown.size()) <= UpdateWindowTexts::maximumFeedValueLength + 1,
          "the offer's sentence shows a version cut short", {offered});
    check(std::all_of(shown.begin(), shown.end(), isShownInASentence),
          "the offer's sentence shows no character that breaks it or turns it round", {offered});
}

void checkFeed(Environment& environment, fuzzing::InputReader& input) {
    const bool userCheck = input.switchOn(0);
    const QString lastOffered = lastOfferedVersion(input);
    const QByteArray feed = feedOf(input);
    // A stored version longer than any that the reader offers was never one of its offers.
    const QString heldAgainst = framework::text::length(lastOffered) > update::maximumVersionLength
                                    ? QString()
                                    : lastOffered;
    // Written only when it differs: the store goes to disk on every write.
    if (UpdaterEngine::LastUpdateVersion() != lastOffered)
        UpdaterEngine::setLastUpdateVersion(lastOffered);
    UpdaterEngine::Manually = userCheck;
    environment.messages.clear();
    environment.offers.clear();
    environment.storedAtOffer.clear();

    UpdaterEngine::GotXML(feed);
    // The feed is read on a thread of its own; its outcome comes from the event loop.
    while (UpdaterEngine::isReadingFeed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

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
        const ParsedFeed document = parsed(feed);
        check(document.parses, "an offer comes from a document that parses", {offered});
        check(!document.declaresADocumentType,
              "an offer comes from a document without a document type, whose entities could "
              "make it grow without bound",
              {offered});
        check(framework::text::length(offered) <= update::maximumVersionLength,
              "the offered version is no longer than the bound", {offered});
        check(UpdaterEngine::VersionIsNewer(runningVersion, offered),
              "the offered version is newer than the running one", {offered});
        check(UpdaterEngine::VersionIsNewer(heldAgainst, offered),
              "the offered version is newer than the one offered last", {heldAgainst, offered});
        checkShownVersion(offered);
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
        check(messages.first() != current || parsed(feed).parses,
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
