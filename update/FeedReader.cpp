// The feed reader: has the text of the update feed read apart from the UI thread, turns what it
// holds into one offer, or none, and tells a user who asked for the check what came of it.

#include "update/UpdaterEngine.h"

#include "framework/Application.h"
#include "framework/DetachedWork.h"
#include "framework/Exceptions.h"
#include "framework/Guard.h"
#include "framework/MessageBox.h"
#include "update/FeedDocument.h"
#include "update/UpdateOffer.h"
#include "update/VersionComparison.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <exception>
#include <optional>
#include <vector>

namespace UpdaterEngine {
namespace {

// Receives the outcome of the feed being read; with it goes the outcome.
QPointer<QObject>& feedBeingRead() {
    static QPointer<QObject> s_reading;
    return s_reading;
}

update::FeedContext contextOfTheProgram() {
    update::FeedContext context;
    if (const framework::Application* application = framework::Application::current())
        context.runningVersion = application->shortVersion();
    // Without a running version no item counts, and the version offered last is not read.
    if (context.runningVersion)
        context.lastOffered = LastUpdateVersion();
    context.language = kLanguage();
    return context;
}

// Offers the first entry that is newer than the running version and the version offered last,
// and notes what the entries before it held. An offer that finds no window passes over its
// entry, and the later ones are held to the version stored for it. Answers whether it offered.
bool offerFirst(const std::vector<update::FeedEntry>& entries) {
    std::optional<update::VersionComparison> storedHere;
    for (const update::FeedEntry& entry : entries) {
        if (entry.isRunningVersion) {
            FoundCurrentVersion = true;
            continue;
        }
        if (storedHere && !storedHere->isNewer(entry.offer.version))
            continue;
        FoundUpdate = true;
        // Stored before the window opens, so that a later automatic check passes over it even
        // when the offer never shows.
        setLastUpdateVersion(entry.offer.version);
        storedHere.emplace(entry.offer.version);
        update::UpdateOffer offer = entry.offer;
        offer.applicationName = appname;
        try {
            update::presentOffer(offer);
            return true;
        } catch (const framework::NilObjectException&) {
        }
    }
    return false;
}

void takeOutcome(const std::vector<update::FeedEntry>& entries) {
    try {
        if (offerFirst(entries))
            return;
    } catch (const std::exception&) {
        // Whatever ends the offer ends it silently; the outcome below still holds.
    }
    if (!Manually || FoundUpdate)
        return;
    framework::msgBox(FoundCurrentVersion ? kYouhavethecurrentversion() : kFailedToFindUpdate());
}

} // namespace

void GotXML(const QByteArray& feed) {
    // Cleared at once, so that a feed that does not parse never reports what an earlier check
    // of this run found.
    FoundUpdate = false;
    FoundCurrentVersion = false;
    forgetFeedBeingRead();
    QPointer<QObject>& reading = feedBeingRead();
    reading = new QObject(QCoreApplication::instance());
    framework::computeDetached<std::vector<update::FeedEntry>>(
        reading,
        [feed, context = contextOfTheProgram()] { return update::readFeed(feed, context); },
        [](std::vector<update::FeedEntry> entries) {
            delete feedBeingRead().data();
            framework::guarded(framework::Location::method(QStringLiteral("UpdaterEngine"),
                                                           QStringLiteral("GotXML")),
                               [&] { takeOutcome(entries); });
        });
}

bool isReadingFeed() {
    return !feedBeingRead().isNull();
}

void forgetFeedBeingRead() {
    delete feedBeingRead().data();
}

} // namespace UpdaterEngine
