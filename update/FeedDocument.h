#pragma once

#include "update/UpdateOffer.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The reading of the update feed's text, apart from the program: it touches nothing but its
// arguments, so it runs on a thread of its own while the UI thread goes on. A feed of the
// largest size the request passes on holds some 16,000 items.
namespace update {

// What reading a feed needs to know of the running program, gathered in the UI thread.
struct FeedContext {
    // The running version; none when the application object does not exist, and then no item
    // of the feed counts.
    std::optional<QString> runningVersion;
    // The version offered last, as stored; one longer than maximumVersionLength counts as none.
    QString lastOffered;
    // The running localisation's language, which chooses among the release-notes links.
    QString language;
};

// One item of the feed that matters to the offer: one that names the running version, or one
// whose version is newer than the running version and than the version offered last.
struct FeedEntry {
    bool isRunningVersion = false;
    // The item's values; the application name is left empty.
    UpdateOffer offer;
};

// The items of the feed that matter, in document order (every item of every channel of every
// rss element). A feed that declares a document type, passes the markup bounds or does not parse
// has none; so has an incomplete item (one without enclosure, pubDate or title) and one whose
// version is longer than maximumVersionLength.
std::vector<FeedEntry> readFeed(const QByteArray& feed, const FeedContext& context);

} // namespace update
