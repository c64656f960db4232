/*
 * Fuzzes the engine's feed reader with three kinds of feed: raw fuzz bytes, a seed feed with whole
 * elements spliced in, and spliced feeds garbled further by byte edits. Each round resets the
 * recorders and reads the feed to its end. It then checks that at most one version is offered,
 * that it is newer than the running 1.2.0, that it was stored before the presenter ran, that it
 * comes only from a document the DOM parser accepts, and that a user check is told at most one
 * thing, and only when nothing was offered. A second test reads nested entity definitions and
 * expects no offer.
 */
#include "update/UpdaterEngine.h"

#include "UpdateFeeds.h"

#include "framework/Application.h"
#include "framework/MessageBox.h"
#include "support/FuzzInput.h"
#include "update/UpdateOffer.h"

#include <QDomDocument>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace update_test_feeds;

namespace {

// Pieces of markup that random edits splice into a feed, so that the garbled text still reaches
// the parser's and the walk's interesting paths.
constexpr std::array<const char*, 24> markup = {
    "<item>",
    "</item>",
    "<channel>",
    "</channel>",
    "<rss>",
    "</rss>",
    "<enclosure sparkle:version=\"9.9.9\"/>",
    "<title>t</title><pubDate>d</pubDate>",
    "<releaseNotesLink xml:lang=\"de\">x</releaseNotesLink>",
    " lengthWin32=\"-1\"",
    " sparkle:version=\"",
    "<![CDATA[",
    "]]>",
    "<!--",
    "-->",
    "<?pi x?>",
    "&amp;",
    "&#0;",
    "&undefined;",
    "<!DOCTYPE rss [<!ENTITY e \"1.9\">]>",
    "&e;",
    "xmlns:sparkle=\"urn:x\"",
    "\"",
    "<",
};

// Whole elements and other well-formed markup, spliced in behind a ">" so that the document often
// stays well-formed and the walk meets odd but valid structure.
const std::array<QByteArray, 14> wholeMarkup = {
    item("0.9"),
    item("1.2.0"),
    item("2.0.0"),
    item("1.3.0", Part::Title),
    item("1.4.0", Part::Enclosure),
    "<Item><Title/><PubDate/><x:Enclosure sparkle:version=\"5\"/></Item>",
    "<channel>" + item("1.4.0") + "</channel>",
    "<enclosure sparkle:version=\"3.0\"/>",
    "<releaseNotesLink xml:lang=\"en\"><![CDATA[n]]></releaseNotesLink>",
    "<x a=\"1\" b='>'/>",
    "<!-- <item> -->",
    "<![CDATA[<item>]]>",
    "<?pi <item>?>",
    "text &amp; more",
};

// Makes one to four edits. Each finds the first '>' at or after a random position and inserts a
// piece of wholeMarkup right after it, so no tag is cut. When no '>' follows that position, the
// edit is skipped. Example: position 0 in "<rss>…" finds index 4, and the piece goes in at 5.
QByteArray spliced(testing_support::FuzzInput& input, QByteArray text) {
    const int edits = input.pick(1, 4);
    for (int edit = 0; edit < edits; ++edit) {
        const qsizetype after = text.indexOf('>', input.pick(0, static_cast<int>(text.size())));
        if (after < 0)
            continue;
        text.insert(after + 1, wholeMarkup[static_cast<std::size_t>(
                                   input.pick(0, static_cast<int>(wholeMarkup.size()) - 1))]);
    }
    return text;
}

// Makes one to four edits at a position from 0 to the current size. An edit removes 1 to 10 bytes,
// inserts a markup piece, inserts 8 fuzz bytes, copies up to 80 bytes of the text back into it, or
// truncates at that position, so the result is seldom well-formed.
QByteArray garbled(testing_support::FuzzInput& input, QByteArray text) {
    const int edits = input.pick(1, 4);
    for (int edit = 0; edit < edits; ++edit) {
        const int at = input.pick(0, static_cast<int>(text.size()));
        switch (input.pick(0, 4)) {
        case 0:
            text.remove(at, input.pick(1, 10));
            break;
        case 1:
            text.insert(at, markup[static_cast<std::size_t>(
                                input.pick(0, static_cast<int>(markup.size()) - 1))]);
            break;
        case 2:
            text.insert(at, input.bytes(8));
            break;
        case 3:
            // The copy's source position is drawn from the text as it stands after earlier edits.
            // mid stops at the end, so a pick equal to the size copies nothing.
            text.insert(at, text.mid(input.pick(0, static_cast<int>(text.size())), 80));
            break;
        default:
            text.truncate(at);
            break;
        }
    }
    return text;
}

// The DOM parse, without namespace processing, is the test's own judge of well-formedness. The
// check only goes one way: a document it accepts may still give no offer.
bool isWellFormed(const QByteArray& text) {
    QDomDocument document;
    return static_cast<bool>(document.setContent(text, false));
}

} // namespace

TEST(FeedReaderFuzz, GarbledFeedsNeverCrashAndNeverOfferFromABrokenDocument) {
    clearUpdateStore();
    framework::Application application;
    // Every offer below must be newer than this running version.
    application.setVersion(1, 2, 0);
    UpdaterEngine::appname = QStringLiteral("Bopplet");
    QStringList messages;
    QList<update::UpdateOffer> offers;
    QStringList storedAtOffer;
    framework::setMessageBoxPresenter([&](const QString& text) { messages << text; });
    // Reading the stored version inside the presenter captures what the engine had stored at the
    // moment it made the offer.
    update::setOfferPresenter([&](const update::UpdateOffer& offer) {
        offers << offer;
        storedAtOffer << UpdaterEngine::LastUpdateVersion();
    });
    const QByteArray seedFeed =
        feedOf(item("1.1.0") + item("1.2.0") +
               "<item><title>t</title><pubDate>d</pubDate>"
               "<releaseNotesLink xml:lang=\"en\">https://x/notes</releaseNotesLink>"
               "<enclosure sparkle:version=\"1.3.0\" urlWin32=\"https://x/b.exe\" "
               "lengthWin32=\"77\" MD5Win32=\"ab\"/></item>");

    // Every feed, edit and check kind in the rounds is drawn from this one input.
    testing_support::FuzzInput input(14);
    int wellFormed = 0;
    int offered = 0;
    for (int round = 0; round < 2000; ++round) {
        // One round in five is 200 fuzz bytes. Of the rest, even rounds splice the seed and odd
        // rounds splice then garble it: round 10 is raw bytes, round 4 spliced, round 3 garbled.
        const QByteArray feed = round % 5 == 0   ? input.bytes(200)
                                : round % 2 == 0 ? spliced(input, seedFeed)
                                                 : garbled(input, spliced(input, seedFeed));
        const bool userCheck = input.pick(0, 1) == 1;
        // offers still holds the previous round's result here. An offer there stored its version,
        // and clearing it keeps that version from holding back this round's items.
        if (!offers.isEmpty())
            UpdaterEngine::setLastUpdateVersion(QString());
        UpdaterEngine::Manually = userCheck;
        messages.clear();
        offers.clear();
        storedAtOffer.clear();

        // A feed whose outcome never arrives fails the round, and the feed text is printed with
        // the failure.
        ASSERT_TRUE(readWhole(feed)) << feed.constData();

        const bool parses = isWellFormed(feed);
        wellFormed += parses ? 1 : 0;
        offered += offers.size();
        // At most one offer per feed, and none unless the DOM parser accepts the document.
        ASSERT_LE(offers.size(), 1) << feed.constData();
        ASSERT_TRUE(parses || offers.isEmpty()) << feed.constData();
        for (const update::UpdateOffer& offer : offers) {
            // The offered version must be newer than 1.2.0 and must be the only version recorded
            // as stored while the presenter ran.
            ASSERT_TRUE(UpdaterEngine::VersionIsNewer(QStringLiteral("1.2.0"), offer.version));
            ASSERT_EQ(storedAtOffer, QStringList{offer.version});
        }
        // An automatic check may show no message. A user check may show one, and only when nothing
        // was offered.
        ASSERT_LE(messages.size(), userCheck && offers.isEmpty() ? 1 : 0) << feed.constData();
    }
    // The edits left enough feeds whole to reach the walk and the offer.
    EXPECT_GT(wellFormed, 500);
    // Over 2000 rounds these floors keep the generators honest: if edits stopped yielding whole
    // feeds, the per-round assertions would pass without ever reaching the walk or the offer.
    EXPECT_GT(offered, 300);

    // The recorders capture this test's locals by reference, so they are cleared before those
    // locals go away.
    framework::setMessageBoxPresenter({});
    update::setOfferPresenter({});
    UpdaterEngine::release();
}

TEST(FeedReaderFuzz, EntityExpansionEndsWithoutAnOffer) {
    clearUpdateStore();
    framework::Application application;
    application.setVersion(1, 2, 0);
    int offers = 0;
    update::setOfferPresenter([&](const update::UpdateOffer&) { ++offers; });
    QByteArray entities = "<!DOCTYPE rss [<!ENTITY a0 \"lolololololololololo\">";
    // Each of the eleven levels repeats the previous entity ten times, so &a11; stands for 10^11
    // copies of the 20-character a0. The reader must still finish, and it must offer nothing.
    for (int level = 1; level < 12; ++level)
        entities += "<!ENTITY a" + QByteArray::number(level) + " \"" +
                    QByteArray("&a" + QByteArray::number(level - 1) + ";").repeated(10) + "\">";
    entities += "]>";
    const QByteArray feed = entities +
                            "<rss><channel><item><title>&a11;</title><pubDate>d</pubDate>"
                            "<enclosure sparkle:version=\"1.3.0\"/></item></channel></rss>";
    // An automatic check, so only the offer count is asserted.
    UpdaterEngine::Manually = false;
    ASSERT_TRUE(readWhole(feed));
    EXPECT_EQ(offers, 0);
    update::setOfferPresenter({});
    UpdaterEngine::release();
}
