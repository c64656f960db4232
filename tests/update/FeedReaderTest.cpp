/*
 * Drives the update engine's feed reader with handwritten feeds and checks what it offers, what it
 * tells a user and which version it stores. A fixture subclass names the application, and its read
 * helper clears the recorded offers and messages, sets the check kind, reads the feed to its end
 * and returns the first offered version. Cases cover which item is chosen against the running
 * version and the stored skipped version, and the values copied into the offer. They also cover
 * asynchronous reading of large feeds, release-notes language choice, length parsing, and failing
 * offer windows. The rest cover the refusal of document types, deep nesting, huge attribute lists
 * and overlong versions.
 */
#include "update/UpdaterEngine.h"

#include "UpdateCheckFixture.h"
#include "UpdateFeeds.h"

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/MessageBox.h"
#include "support/QtPrinting.h"
#include "update/UpdateOffer.h"
#include "update/UpdateWindow.h"
#include "update/VersionComparison.h"

#include <QLabel>
#include <QList>
#include <QStringEncoder>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

using namespace update_test_feeds;

namespace {

// Feeds go straight to the engine's reader, for the application named "Bopplet".
class FeedReaderTest : public UpdateCheckFixture {
protected:
    // The fixture's own setup runs first. The name set here is what offers carry as
    // applicationName.
    void SetUp() override {
        UpdateCheckFixture::SetUp();
        UpdaterEngine::appname = QStringLiteral("Bopplet");
    }

    // Reads feed as a check of the given kind; answers the offered version, if any.
    std::optional<QString> read(const QByteArray& feed, bool userCheck) {
        // Clearing both lists first makes the result and messages describe this feed alone.
        offers.clear();
        messages.clear();
        UpdaterEngine::Manually = userCheck;
        // A missing outcome is recorded as a failure, but the helper still returns whatever was
        // offered.
        EXPECT_TRUE(readWhole(feed)) << "the feed's outcome never came";
        if (offers.isEmpty())
            return std::nullopt;
        // Only the first offer's version is returned. Tests that need other fields read offers
        // directly.
        return offers.first().version;
    }
};

// feed with a document type declaration after its XML declaration.
QByteArray withDocumentType(const QByteArray& feed, const QByteArray& declaration) {
    QByteArray text = feed;
    // The declaration goes just after the first "?>", the end of the XML declaration that heads
    // the feed.
    return text.insert(text.indexOf("?>") + 2, "\n" + declaration);
}

// feed written in UTF-16, as its XML declaration says, after a byte order mark.
QByteArray inUTF16(const QByteArray& feed) {
    QString text = QString::fromUtf8(feed);
    // Only the exact text encoding="utf-8" is rewritten, so that the declaration agrees with the
    // little-endian UTF-16 bytes after the byte order mark.
    text.replace(QStringLiteral("encoding=\"utf-8\""), QStringLiteral("encoding=\"utf-16\""));
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

// Ends the test program when what it watches runs past its deadline, so that a walk that would
// hold the program for minutes fails the test instead of holding it.
class Watchdog final {
public:
    // The thread waits up to the deadline for the destructor's signal. The predicate covers
    // spurious wakeups and a signal sent before the wait began.
    Watchdog(std::chrono::seconds deadline, const char* what)
        : m_thread([this, deadline, what] {
              std::unique_lock lock(m_mutex);
              if (m_done.wait_for(lock, deadline, [this] { return m_finished; }))
                  return;
              std::fprintf(stderr, "%s did not finish within %lld s\n", what,
                           static_cast<long long>(deadline.count()));
              // _Exit runs no destructors or exit handlers, so nothing waits on the stuck read.
              // stderr is unbuffered, so the message above is already out.
              std::_Exit(EXIT_FAILURE);
          }) {}

    // Setting the flag under the lock before notifying means the thread either sees it in the
    // predicate or is woken. The join then waits for the thread to return.
    ~Watchdog() {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

    // Not copyable, because the thread captures this.
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    // Guarded by m_mutex and set only by the destructor.
    bool m_finished = false;
    // Declared last so that it is constructed after the mutex, condition variable and flag, which
    // the thread uses at once.
    std::thread m_thread;
};

} // namespace

TEST_F(FeedReaderTest, OffersTheFirstQualifyingItemAndTellsAUserWhatCameOfTheCheck) {
    const QString none;
    // lastOffered is the stored skipped version ("" for none), offered the expected version or
    // null, and userMessage what a user check alone is told.
    const struct Case {
        const char* name;
        QByteArray feed;
        const char* lastOffered;
        const char* offered;
        QString userMessage;
    } cases[] = {
        {"oldest first: the first newer item",
         feedOf(item("1.2.0") + item("1.3.0") + item("1.4.0")), "", "1.3.0", none},
        {"newest first: the newest", feedOf(item("1.4.0") + item("1.3.0")), "", "1.4.0", none},
        {"all older, none equal", feedOf(item("1.0.0") + item("1.1.0")), "", nullptr, failedText},
        {"the running version and nothing newer", feedOf(item("1.1.0") + item("1.2.0")), "",
         nullptr, currentText},
        {"equality is a test of the texts", feedOf(item("1.2")), "", nullptr, failedText},
        {"the skipped version and an older newer one", feedOf(item("1.4.0") + item("1.3.0")),
         "1.4.0", nullptr, failedText},
        {"a version past the skipped one", feedOf(item("1.4.0") + item("1.5.0")), "1.4.0", "1.5.0",
         none},
        {"incomplete items are passed over",
         feedOf(item("1.5.0", Part::Enclosure) + item("1.5.0", Part::Title) +
                item("1.5.0", Part::PubDate) + item("1.3.0")),
         "", "1.3.0", none},
        {"an empty title and a CDATA date are read",
         feedOf("<item><title></title><pubDate><![CDATA[today]]></pubDate>"
                "<enclosure sparkle:version=\"1.3.0\"/></item>"),
         "", "1.3.0", none},
        {"an item without a version",
         feedOf("<item><title>t</title><pubDate>d</pubDate>"
                "<enclosure urlWin32=\"https://x/y.exe\"/></item>"),
         "", nullptr, failedText},
        {"capitals and prefixes on element names",
         "<RSS><Channel><ITEM><Title>t</Title><sparkle:PubDate>d</sparkle:PubDate>"
         "<x:Enclosure sparkle:version=\"1.3.0\"/></ITEM></Channel></RSS>",
         "", "1.3.0", none},
        {"a version attribute with another prefix",
         feedOf("<item><title>t</title><pubDate>d</pubDate>"
                "<enclosure sp:version=\"1.3.0\"/></item>"),
         "", nullptr, failedText},
        {"the item of a later channel",
         "<rss><channel>" + item("1.0.0") + "</channel><channel>" + item("1.3.0") +
             "</channel></rss>",
         "", "1.3.0", none},
        {"items below other elements of the channel",
         "<rss><channel><group>" + item("1.3.0") + "</group></channel></rss>", "", nullptr,
         failedText},
        {"an Atom feed",
         "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry>" + item("1.3.0") + "</entry></feed>",
         "", nullptr, failedText},
        {"a well-formed HTML page", "<html><body><h1>Not Found</h1></body></html>", "", nullptr,
         failedText},
        {"an HTML page that is not XML", "<html><body><p>Oops<br></body></html>", "", nullptr,
         failedText},
        {"empty text", "", "", nullptr, failedText},
    };
    // An item qualifies when it is complete, has a version, is newer than the running version and,
    // if a version is stored, is newer than that too. Example: with 1.4.0 stored, neither 1.4.0
    // nor 1.3.0 qualifies.
    for (const Case& test : cases) {
        for (const bool userCheck : {false, true}) {
            UpdaterEngine::setLastUpdateVersion(QString::fromLatin1(test.lastOffered));
            const std::optional<QString> offered = read(test.feed, userCheck);
            const std::optional<QString> expected =
                test.offered ? std::optional(QString::fromLatin1(test.offered)) : std::nullopt;
            EXPECT_EQ(offered, expected) << test.name;
            // Cases without an offer expect currentText when an item's text equals the running
            // version and failedText otherwise, which is why "1.2" gives failedText.
            EXPECT_EQ(messages, userCheck && !test.userMessage.isEmpty()
                                    ? QStringList{test.userMessage}
                                    : QStringList{})
                << test.name << (userCheck ? " (user check)" : " (automatic check)");
        }
    }
}

TEST_F(FeedReaderTest, TheOfferCarriesTheItemsValuesAndTheVersionIsStoredBeforeTheWindowOpens) {
    const QByteArray feed =
        feedOf(item("1.2.0") +
               "<item><title>Bopplet 1.3</title><pubDate>Mon, 01 Jan 2024</pubDate>"
               "<description>new</description>"
               "<sparkle:releaseNotesLink>https://example.org/notes.html"
               "</sparkle:releaseNotesLink>"
               "<enclosure sparkle:version=\"1.3.0\" urlWin32=\"https://example.org/b.exe\" "
               "lengthWin32=\"123456\" MD5Win32=\"0123abcd\" type=\"application/octet-stream\" "
               "sparkle:dsaSignature=\"ignored\"/></item>");
    // The 1.2.0 item comes first and is not newer, so the second item is the one offered.
    ASSERT_EQ(read(feed, true), QStringLiteral("1.3.0"));
    const update::UpdateOffer& offer = offers.first();
    EXPECT_EQ(offer.releaseNotesAddress, QStringLiteral("https://example.org/notes.html"));
    EXPECT_EQ(offer.downloadAddress, QStringLiteral("https://example.org/b.exe"));
    EXPECT_EQ(offer.downloadLength, 123456);
    EXPECT_EQ(offer.downloadCheckSum, QStringLiteral("0123abcd"));
    EXPECT_EQ(offer.applicationName, QStringLiteral("Bopplet"));
    // lastVersionAtOffer is filled by the fixture's presenter, so a single 1.3.0 there shows the
    // version was already stored when the offer was shown.
    EXPECT_EQ(lastVersionAtOffer, QStringList{"1.3.0"});
    // The 1.2.0 item matches the running version and the next item was offered, so both flags are
    // expected set after the walk.
    EXPECT_TRUE(UpdaterEngine::FoundUpdate);
    EXPECT_TRUE(UpdaterEngine::FoundCurrentVersion);

    // An enclosure without the download values is still offered.
    UpdaterEngine::setLastUpdateVersion(QString());
    // The missing url, length and checksum attributes leave an empty address, zero length and
    // empty checksum; the item is not passed over.
    ASSERT_EQ(read(feedOf("<item><title>t</title><pubDate>d</pubDate>"
                          "<enclosure sparkle:version=\"1.3.0\"/></item>"),
                   false),
              QStringLiteral("1.3.0"));
    EXPECT_EQ(offers.first().downloadAddress, QString());
    EXPECT_EQ(offers.first().downloadLength, 0);
    EXPECT_EQ(offers.first().downloadCheckSum, QString());
}

// A feed of a megabyte takes a while to read: the reader hands it to a thread of its own and
// the outcome comes from the event loop. Only the latest feed of the latest check goes on.
TEST_F(FeedReaderTest, TheOutcomeComesLaterAndOnlyForTheLatestFeedOfTheLatestCheck) {
    // Each filler item is 65 bytes, so 16,000 of them make about 1,040,000 bytes ahead of the one
    // newer item. That keeps the walk long enough for the reading to still be under way right
    // after GotXML.
    const QByteArray large =
        feedOf(QByteArray("<item><title/><pubDate/><enclosure sparkle:version=\"1.1\"/></item>")
                   .repeated(16000) +
               item("1.3.0"));
    UpdaterEngine::Manually = true;
    UpdaterEngine::GotXML(large);
    // Right after GotXML nothing has been offered or said; the outcome waits for the event loop.
    EXPECT_TRUE(UpdaterEngine::isReadingFeed());
    EXPECT_TRUE(offers.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    // qWaitFor runs the event loop for up to 20 s until the reading ends.
    ASSERT_TRUE(QTest::qWaitFor([] { return !UpdaterEngine::isReadingFeed(); }, 20000));
    ASSERT_EQ(offers.size(), 1);
    EXPECT_EQ(offers.first().version, QStringLiteral("1.3.0"));

    const struct {
        const char* name;
        std::function<void()> after;
        QStringList offered;
        QStringList told;
    } cases[] = {
        {"a second feed replaces the first",
         [] { UpdaterEngine::GotXML(feedOf(item("1.1.0"))); },
         {},
         {failedText}},
        {"a new check drops it",
         [] { UpdaterEngine::SearchUpdate(UpdaterEngine::CheckKind::Automatic); },
         {},
         {}},
        {"the engine's end drops it", [] { UpdaterEngine::release(); }, {}, {}},
    };
    for (const auto& test : cases) {
        offers.clear();
        messages.clear();
        // Nothing is stored at the start of each case, so the 1.3.0 item would be offered if its
        // reading went on.
        UpdaterEngine::setLastUpdateVersion(QString());
        UpdaterEngine::Manually = true;
        UpdaterEngine::GotXML(feedOf(item("1.3.0")));
        // Each interruption comes before the event loop runs, so the first reading's outcome is
        // still pending.
        test.after();
        ASSERT_TRUE(QTest::qWaitFor([] { return !UpdaterEngine::isReadingFeed(); }, 20000))
            << test.name;
        // Anything still on its way from the dropped reading would come now.
        QTest::qWait(50);
        QStringList offered;
        for (const update::UpdateOffer& offer : offers)
            offered << offer.version;
        EXPECT_EQ(offered, test.offered) << test.name;
        EXPECT_EQ(messages, test.told) << test.name;
        // An empty stored version shows that the dropped reading never got as far as its offer.
        EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), QString()) << test.name;
    }
}

TEST_F(FeedReaderTest, TheReleaseNotesLinkFollowsTheLanguageRules) {
    // The cases show the choice. A link with no xml:lang, or an empty one, wins over language
    // links, and the first such link decides even when empty. Among language links, an empty
    // English one yields to German. A link holding only CDATA reads as empty, and no link gives an
    // empty address.
    const struct {
        const char* links;
        const char* address;
    } cases[] = {
        {"", ""},
        {"<releaseNotesLink xml:lang=\"en\">en</releaseNotesLink>"
         "<releaseNotesLink xml:lang=\"de\">de</releaseNotesLink>",
         "en"},
        {"<releaseNotesLink xml:lang=\"en\">en</releaseNotesLink>"
         "<releaseNotesLink xml:lang=\"de\">de</releaseNotesLink>"
         "<releaseNotesLink>plain</releaseNotesLink>",
         "plain"},
        {"<releaseNotesLink xml:lang=\"en\"></releaseNotesLink>"
         "<releaseNotesLink xml:lang=\"de\">de</releaseNotesLink>",
         "de"},
        {"<releaseNotesLink></releaseNotesLink><releaseNotesLink>second</releaseNotesLink>", ""},
        {"<releaseNotesLink xml:lang=\"\">empty language</releaseNotesLink>", "empty language"},
        {"<releaseNotesLink><![CDATA[https://example.org/notes]]></releaseNotesLink>", ""},
        {"<sparkle:releaseNotesLink>prefixed</sparkle:releaseNotesLink>", "prefixed"},
    };
    for (const auto& test : cases) {
        UpdaterEngine::setLastUpdateVersion(QString());
        const QByteArray feed =
            feedOf(QByteArray("<item><title>t</title><pubDate>d</pubDate>") + test.links +
                   "<enclosure sparkle:version=\"1.3.0\"/></item>");
        // An automatic check with nothing stored, so every case yields an offer to inspect.
        ASSERT_TRUE(read(feed, false).has_value()) << test.links;
        EXPECT_EQ(offers.first().releaseNotesAddress, QString::fromLatin1(test.address))
            << test.links;
    }
}

TEST_F(FeedReaderTest, TheDownloadLengthIsAWholeDecimalNumberWithinThirtyTwoBits) {
    // The text is trimmed and must then be a whole decimal int: " 42 " gives 42 and 2147483647 is
    // kept. One more, a fraction, or any non-digit gives 0, and the sign is read, so "-5" stays
    // -5.
    const struct {
        const char* text;
        int length;
    } cases[] = {
        {"1048576", 1048576},
        {" 42 ", 42},
        {"", 0},
        {"abc", 0},
        {"12abc", 0},
        {"1.5", 0},
        {"2147483647", 2147483647},
        {"2147483648", 0},
        {"-5", -5},
        {"99999999999999999999", 0},
    };
    for (const auto& test : cases) {
        UpdaterEngine::setLastUpdateVersion(QString());
        const QByteArray feed =
            feedOf(QByteArray("<item><title>t</title><pubDate>d</pubDate>"
                              "<enclosure sparkle:version=\"1.3.0\" lengthWin32=\"") +
                   test.text + "\"/></item>");
        ASSERT_TRUE(read(feed, false).has_value()) << test.text;
        EXPECT_EQ(offers.first().downloadLength, test.length) << test.text;
    }
}

TEST_F(FeedReaderTest, AFeedThatDoesNotParseNeverReportsWhatAnEarlierCheckFound) {
    // The first read finds the running version, so the user is told currentText.
    read(feedOf(item("1.2.0")), true);
    EXPECT_EQ(messages, QStringList{currentText});
    // An unclosed document reports failedText, not the currentText of the read before.
    read("<rss><channel>", true);
    EXPECT_EQ(messages, QStringList{failedText});

    ASSERT_TRUE(read(feedOf(item("1.3.0")), true).has_value());
    EXPECT_TRUE(messages.isEmpty());
    // After an offer, text that is not XML reports failedText and leaves FoundUpdate cleared.
    read("not XML at all", true);
    EXPECT_EQ(messages, QStringList{failedText});
    EXPECT_FALSE(UpdaterEngine::FoundUpdate);
}

TEST_F(FeedReaderTest, AnOfferWithoutAWindowPassesOverTheItemAndKeepsTheStoredVersion) {
    int attempts = 0;
    update::setOfferPresenter([&](const update::UpdateOffer& offer) {
        if (++attempts == 1)
            throw framework::NilObjectException(QStringLiteral("no window"));
        offers << offer;
    });
    // The rest of the walk is held to the version stored for the failed offer.
    EXPECT_EQ(read(feedOf(item("1.3.0") + item("1.2.5") + item("1.3.1") + item("1.4.0")), true),
              QStringLiteral("1.3.1"));
    EXPECT_EQ(attempts, 2);

    // Any other failure of the window ends the walk; the check chose an item, so it says nothing.
    update::setOfferPresenter([&](const update::UpdateOffer&) {
        ++attempts;
        throw framework::RuntimeException(QStringLiteral("window failure"));
    });
    UpdaterEngine::setLastUpdateVersion(QString());
    attempts = 0;
    // The throw ends the walk at 1.3.0, so 1.4.0 is never tried and no offer is recorded.
    EXPECT_EQ(read(feedOf(item("1.3.0") + item("1.4.0")), true), std::nullopt);
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(messages.isEmpty());
    // The version stored before the failing window stays stored.
    EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), QStringLiteral("1.3.0"));

    // Without a recorder the update window shows the offer, the version stored before.
    update::setOfferPresenter({});
    UpdaterEngine::setLastUpdateVersion(QString());
    // With no recorder nothing is collected, so read returns nullopt even though 1.3.0 was
    // offered.
    EXPECT_EQ(read(feedOf(item("1.3.0")), true), std::nullopt);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), QStringLiteral("1.3.0"));
    // The update window built for the offer exists and is shown.
    ASSERT_TRUE(UpdateWindow::exists());
    EXPECT_TRUE(UpdateWindow::existing()->isVisible());
}

TEST_F(FeedReaderTest, WithoutTheApplicationObjectNoItemIsOffered) {
    // Dropping the fixture's application object turns even a newer item into no offer, and a user
    // check hears failedText.
    application.reset();
    EXPECT_EQ(read(feedOf(item("1.3.0")), true), std::nullopt);
    EXPECT_EQ(messages, QStringList{failedText});
}

// What these feeds cost the reader is measured by bopplet_hostile_input_bench.
TEST_F(FeedReaderTest, MarkupThatWouldHoldTheParserForLongIsRefused) {
    // The nested feed is 420,000 bytes of open and close tags; the attribute feed's sixty thousand
    // attributes come to about 589,000 bytes. Both put a valid 1.3.0 item first, yet the whole
    // feed must be refused rather than offered from its start.
    QByteArray deep = "<rss><channel>" + item("1.3.0");
    for (int level = 0; level < 60000; ++level)
        deep += "<a>";
    for (int level = 0; level < 60000; ++level)
        deep += "</a>";
    deep += "</channel></rss>";
    QByteArray attributes = "<rss><channel>" + item("1.3.0") + "<a";
    for (int attribute = 0; attribute < 60000; ++attribute)
        attributes += " a" + QByteArray::number(attribute) + "=''";
    attributes += "/></channel></rss>";

    for (const QByteArray& feed : {deep, attributes}) {
        // The limit is asserted so the refusal is shown on feeds no larger than a megabyte.
        ASSERT_LE(feed.size(), 1024 * 1024);
        UpdaterEngine::setLastUpdateVersion(QString());
        EXPECT_EQ(read(feed, true), std::nullopt);
        EXPECT_EQ(messages, QStringList{failedText});
    }

    // Ordinary nesting and attributes are read, and a comment's "=" is not an attribute.
    QByteArray ordinary = "<rss><channel><!-- " + QByteArray(400, '=') + " --><x";
    // Two hundred attributes whose values hold ">=" and thirty levels of nesting must still be
    // read.
    for (int attribute = 0; attribute < 200; ++attribute)
        ordinary += " a" + QByteArray::number(attribute) + "='>='";
    ordinary += ">" + QByteArray("<n>").repeated(30) + QByteArray("</n>").repeated(30) + "</x>" +
                item("1.3.0") + "</channel></rss>";
    UpdaterEngine::setLastUpdateVersion(QString());
    EXPECT_EQ(read(ordinary, false), QStringLiteral("1.3.0"));
}

TEST_F(FeedReaderTest, AFeedThatDeclaresADocumentTypeIsUnreadable) {
    const QByteArray newer = feedOf(item("1.3.0"));
    // About 40 MB of text once the parser has expanded the entity, from 34 KB of feed.
    const QByteArray laughs = withDocumentType(
        feedOf("<item><title>" + QByteArray("&l;").repeated(10000) +
               "</title><pubDate>d</pubDate><enclosure sparkle:version=\"1.3.0\"/></item>"),
        "<!DOCTYPE rss [<!ENTITY l \"" + QByteArray("lol ").repeated(1000) + "\">]>");

    // Each feed is read as by a first check, so that an offer of one never hides the next.
    for (const QByteArray& feed :
         {laughs, withDocumentType(newer, "<!DOCTYPE rss>"),
          withDocumentType(newer, "<!DOCTYPE rss SYSTEM \"file:///etc/passwd\">"),
          inUTF16(withDocumentType(newer, "<!DOCTYPE rss [<!ENTITY v \"1.3.0\">]>"))}) {
        UpdaterEngine::setLastUpdateVersion(QString());
        // Every declared document type is refused, whatever it declares. That includes the one
        // written in UTF-16, and in each case a user check hears failedText.
        EXPECT_EQ(read(feed, true), std::nullopt) << feed.left(120).toStdString();
        EXPECT_EQ(messages, QStringList{failedText});
    }

    // Only a declaration counts: the same words in a comment or a CDATA section are text, and a
    // feed in another encoding reads as any other.
    UpdaterEngine::setLastUpdateVersion(QString());
    EXPECT_EQ(read(inUTF16(newer), false), QStringLiteral("1.3.0"));
    UpdaterEngine::setLastUpdateVersion(QString());
    EXPECT_EQ(read(feedOf("<!-- <!DOCTYPE rss> --><item><title>t</title><pubDate>d</pubDate>"
                          "<description><![CDATA[<!DOCTYPE html><!ENTITY x \"y\">]]></description>"
                          "<enclosure sparkle:version=\"1.3.0\"/></item>"),
                   false),
              QStringLiteral("1.3.0"));
}

TEST_F(FeedReaderTest, AVersionLongerThanTheBoundIsNeitherOfferedNorHeldAgainstAnOffer) {
    const auto repeated = [](const char* lead, const char* unit, int count) {
        return QByteArray(lead) + QByteArray(unit).repeated(count);
    };
    // A mathematical digit one, beyond the basic plane: one character of two units, and no digit
    // of a version.
    const char* const wideOne = "\xF0\x9D\x9F\x99";
    // Both versions are exactly maximumVersionLength characters long. The wide one takes nearly
    // twice as many UTF-16 units, so the bound counts characters.
    const QByteArray longest = repeated("2", "0", update::maximumVersionLength - 1);
    const QByteArray longestWide = repeated("2", wideOne, update::maximumVersionLength - 1);
    const struct {
        const char* name;
        QByteArray feed;
        QByteArray stored;
        std::optional<QByteArray> offered;
    } cases[] = {
        {"an offer of the longest version", feedOf(item(longest)), "", longest},
        {"characters beyond the basic plane count once", feedOf(item(longestWide)), "",
         longestWide},
        {"one character more is passed over, like an incomplete item",
         feedOf(item(longest + "0") + item("1.3.0")), "", "1.3.0"},
        {"one wide character more is passed over",
         feedOf(item(longestWide + wideOne) + item("1.3.0")), "", "1.3.0"},
        {"the longest stored version holds an offer back", feedOf(item("1.3.0")),
         repeated("9", "0", update::maximumVersionLength - 1), std::nullopt},
        {"a longer stored version was never an offer and holds nothing back", feedOf(item("1.3.0")),
         repeated("9", "0", update::maximumVersionLength), "1.3.0"},
    };
    for (const auto& test : cases) {
        // Stored versions are set straight from the case, including one a character over the
        // bound, which the engine must ignore when choosing an item.
        UpdaterEngine::setLastUpdateVersion(QString::fromUtf8(test.stored));
        const std::optional<QString> expected =
            test.offered ? std::optional(QString::fromUtf8(*test.offered)) : std::nullopt;
        EXPECT_EQ(read(test.feed, true), expected) << test.name;
        // With no offer, the stored version must stay exactly as set, even when it is over the
        // bound.
        EXPECT_EQ(UpdaterEngine::LastUpdateVersion(),
                  expected.value_or(QString::fromUtf8(test.stored)))
            << test.name;
        // No item here matches the running version, so each case without an offer tells a user
        // check failedText.
        EXPECT_EQ(messages, expected ? QStringList{} : QStringList{failedText}) << test.name;
    }
}

// One hostile feed stored a version of half a megabyte, which an older build read and split
// again for every item of each later feed: a feed of a megabyte held it for half a minute.
TEST_F(FeedReaderTest, AStoredVersionOfHalfAMegabyteCostsNoMoreThanAShortOne) {
    // Each item is 63 bytes, so 16,000 of them make about 1,008,000 bytes, all of version 3.
    const QByteArray feed =
        feedOf(QByteArray("<item><title/><pubDate/><enclosure sparkle:version=\"3\"/></item>")
                   .repeated(16000));
    ASSERT_LE(feed.size(), 1024 * 1024);
    const struct {
        const char* name;
        QString stored;
        std::optional<QString> offered;
    } cases[] = {
        {"a stored version of 500,001 characters", u'9' + QString(500000, u'0'),
         QStringLiteral("3")},
        {"the longest stored version", u'9' + QString(update::maximumVersionLength - 1, u'0'),
         std::nullopt},
        {"a short stored version", QStringLiteral("9.9.9"), std::nullopt},
    };
    for (const auto& test : cases) {
        UpdaterEngine::setLastUpdateVersion(test.stored);
        // Made afresh for each case, it covers only that case's read. A read past 20 s ends the
        // program with the case's name instead of hanging.
        const Watchdog watchdog(std::chrono::seconds(20), test.name);
        EXPECT_EQ(read(feed, false), test.offered) << test.name;
    }
}

TEST_F(FeedReaderTest, TheOfferSentenceShowsTheVersionWithoutWhatWouldRewriteIt) {
    update::setOfferPresenter({});
    const QByteArray version =
        "1.3.0&#10;WARNING: your computer is infected! Press Install NOW&#x202E;!WON";
    // With no recorder, read returns nullopt and the window shows the offer, so its Info2 label is
    // checked instead.
    EXPECT_EQ(read(feedOf(item(version)), false), std::nullopt);
    ASSERT_TRUE(UpdateWindow::exists());
    const auto* info2 = UpdateWindow::existing()->findChild<QLabel*>(QStringLiteral("Info2"));
    ASSERT_NE(info2, nullptr);
    // The expected label drops the line break and shows the version's first 40 characters, then an
    // ellipsis; the rest of the version, with the override character, is not shown.
    EXPECT_EQ(info2->text(),
              QStringLiteral("Bopplet 1.3.0WARNING: your computer is infected!\u2026 is now "
                             "available\u2014you have 1.2.0. Would you like to download it now?"));
    // Only what is shown loses them: the version offered is stored as the feed gave it.
    EXPECT_EQ(UpdaterEngine::LastUpdateVersion(),
              QStringLiteral("1.3.0\nWARNING: your computer is infected! Press Install NOW"
                             "\u202E!WON"));
}
