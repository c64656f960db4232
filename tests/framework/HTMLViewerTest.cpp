#include "framework/HTMLViewer.h"

#include "framework/html/PageScanner.h"
#include "framework/HTTPSocket.h"
#include "support/Fixtures.h"
#include "support/LocalFileTraps.h"
#include "support/PicturePages.h"
#include "support/LoopbackHTTPServer.h"
#include "support/QtPrinting.h"
#include "support/TestEnvironment.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using framework::HTMLViewer;
using testing_support::HangWatchdog;
using testing_support::hasRed;
using testing_support::HTTPReply;
using testing_support::LoopbackHTTPServer;
using testing_support::pictures;
using testing_support::waitFor;

namespace {

class HTMLViewerTest : public ::testing::Test {
protected:
    // Loads address and waits until the viewer has done with it.
    void load(const QString& address) {
        viewer.loadURL(address);
        EXPECT_TRUE(waitFor([this] { return !viewer.isLoading(); }, 5000));
    }

    LoopbackHTTPServer server;
    HTMLViewer viewer;
};

QByteArray nestedTables(int depth, const QByteArray& text) {
    return "<html><body>" + QByteArray("<table><tr><td>").repeated(depth) + text +
           QByteArray("</td></tr></table>").repeated(depth) + "</body></html>";
}

bool hasBoldText(const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().fontWeight() > QFont::Normal)
                return true;
    return false;
}

int frameDepth(QTextFrame* frame) {
    int depth = 0;
    for (QTextFrame* child : frame->childFrames())
        depth = std::max(depth, frameDepth(child));
    return depth + 1;
}

} // namespace

TEST_F(HTMLViewerTest, ShowsAPageAsFormattedTextAfterItsRedirects) {
    server.setReply(QStringLiteral("/notes.html"),
                    HTTPReply::ok("<html><body><h1>Version 1.3</h1><p>Faster &amp; "
                                  "<b>brighter</b>.</p><script>document.write('ran')</script>"
                                  "</body></html>",
                                  "text/html; charset=utf-8"));
    server.setReply(QStringLiteral("/plain.txt"),
                    HTTPReply::ok("<b>not markup</b> \xc3\xa9t\xc3\xa9", "text/plain"));
    const QString start = server.addRedirectChain(QStringLiteral("/moved"), 2, "/notes.html", 301);
    load(server.address(start));
    EXPECT_EQ(viewer.address(), server.address(QStringLiteral("/notes.html")));
    EXPECT_TRUE(viewer.toPlainText().contains(QStringLiteral("Version 1.3\nFaster & brighter.")))
        << viewer.toPlainText().toStdString();
    EXPECT_FALSE(viewer.toPlainText().contains(QStringLiteral("ran")));

    load(server.address(QStringLiteral("/plain.txt")));
    EXPECT_EQ(viewer.toPlainText(), QStringLiteral("<b>not markup</b> \u00e9t\u00e9"));

    // Nothing shows for a page that does not come.
    load(server.address(QStringLiteral("/"))
             .replace(QString::number(server.port()), QStringLiteral("1")));
    EXPECT_EQ(viewer.toPlainText(), QString());
}

TEST_F(HTMLViewerTest, LoadsNothingButHTTPAndHTTPSAddresses) {
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("notes.html"));
    ASSERT_TRUE(testing_support::writeBytes(file, "<p>local secret</p>"));
    server.setReply(QStringLiteral("/notes.html"), HTTPReply::ok("<p>notes</p>", "text/html"));
    load(server.address(QStringLiteral("/notes.html")));
    for (const QString& address :
         {QUrl::fromLocalFile(file).toString(), file, QStringLiteral("ftp://127.0.0.1/notes.html"),
          QStringLiteral("javascript:alert(1)"), QString()}) {
        load(address);
        EXPECT_EQ(viewer.toPlainText(), QString()) << address.toStdString();
    }
    EXPECT_EQ(server.requests().size(), 1);
}

// Nothing that a page names is fetched, from this computer or from anywhere else; a link leads
// on only to an http or https address.
TEST_F(HTMLViewerTest, NeverLoadsWhatAPageNamesAndFollowsOnlyHTTPLinks) {
    QTemporaryDir folder;
    const QString picture = QDir(folder.path()).filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(testing_support::writePng(picture, 64, 64));
    const QByteArray pictureAddress = QUrl::fromLocalFile(picture).toEncoded();
    server.setReply(QStringLiteral("/picture.png"), HTTPReply::ok("not fetched", "image/png"));
    server.setReply(QStringLiteral("/notes/index.html"),
                    HTTPReply::ok("<html><head><link rel=\"stylesheet\" href=\"" + pictureAddress +
                                      "\"></head><body><img src=\"" + pictureAddress +
                                      "\"><img src=\"" + QFile::encodeName(picture) +
                                      "\"><img src=\"/picture.png\"><p>notes</p></body></html>",
                                  "text/html"));
    server.setReply(QStringLiteral("/notes/more.html"), HTTPReply::ok("<p>more</p>", "text/html"));
    load(server.address(QStringLiteral("/notes/index.html")));
    ASSERT_EQ(viewer.toPlainText().trimmed().right(5), QStringLiteral("notes"));
    for (const QUrl& name : {QUrl::fromLocalFile(picture), QUrl(QFile::encodeName(picture)),
                             QUrl(server.address(QStringLiteral("/picture.png")))}) {
        const QVariant resource = viewer.document()->resource(QTextDocument::ImageResource, name);
        EXPECT_FALSE(resource.canConvert<QImage>() &&
                     resource.value<QImage>().size() == QSize(64, 64))
            << name.toString().toStdString();
    }

    for (const QUrl& link : {QUrl::fromLocalFile(picture), QUrl(QStringLiteral("mailto:a@b.c"))}) {
        emit viewer.anchorClicked(link);
        EXPECT_EQ(viewer.address(), server.address(QStringLiteral("/notes/index.html")));
    }
    emit viewer.anchorClicked(QUrl(QStringLiteral("more.html")));
    ASSERT_TRUE(waitFor([this] { return viewer.toPlainText() == QStringLiteral("more"); }));
    EXPECT_EQ(server.requests().size(), 2);
}

// Each request, redirects included, goes through the proxy that the owner's finder gives its
// address, or directly when it gives none.
TEST_F(HTMLViewerTest, TheOwnersProxyFinderIsAskedForEveryRequestRedirectsIncluded) {
    LoopbackHTTPServer proxy;
    const QString notes = server.address(QStringLiteral("/notes.html"));
    const QString first = QStringLiteral("http://notes.example/moved");
    proxy.setReply(QStringLiteral("/moved"), HTTPReply::redirect(302, notes.toLatin1()));
    server.setReply(QStringLiteral("/notes.html"), HTTPReply::ok("<p>notes</p>", "text/html"));
    QStringList asked;
    viewer.setProxyFinder([&](const QString& address) {
        asked << address;
        return address == first ? framework::HTTPProxy{QStringLiteral("127.0.0.1"), proxy.port()}
                                : framework::HTTPProxy{};
    });
    load(first);
    EXPECT_EQ(viewer.toPlainText(), QStringLiteral("notes"));
    EXPECT_EQ(asked, (QStringList{first, notes}));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().target, QByteArray("/notes.html"));
}

// The notes follow four redirects, as the feed does; the fifth redirect response ends the load.
TEST_F(HTMLViewerTest, FollowsFourRedirectsAndStopsAtTheFifth) {
    server.setReply(QStringLiteral("/notes.html"), HTTPReply::ok("<p>notes</p>", "text/html"));
    for (const int hops : {4, 5}) {
        const QString start = QStringLiteral("/moved%1").arg(hops);
        server.addRedirectChain(start, hops, "/notes.html");
        const qsizetype before = server.requests().size();
        load(server.address(start));
        EXPECT_EQ(viewer.toPlainText(), hops < 5 ? QStringLiteral("notes") : QString()) << hops;
        EXPECT_EQ(server.requests().size() - before, 5) << hops;
    }
}

// The page's time limit runs from its first request: redirects that each answer in time do not
// stretch it.
TEST_F(HTMLViewerTest, ThePagesTimeLimitRunsAcrossItsRedirects) {
    constexpr int limitMs = 600;
    constexpr int headPauseMs = 200;
    auto* socket = viewer.findChild<framework::HTTPSocket*>();
    ASSERT_NE(socket, nullptr);
    socket->setTimeoutMs(limitMs);
    HTTPReply notes = HTTPReply::ok("<p>notes</p>", "text/html");
    notes.headPauseMs = headPauseMs;
    server.setReply(QStringLiteral("/notes.html"), notes);
    const QString start =
        server.addRedirectChain(QStringLiteral("/moved"), 4, "/notes.html", 302, headPauseMs);
    load(server.address(start));
    EXPECT_EQ(viewer.toPlainText(), QString());
    EXPECT_LT(server.requests().size(), 5);
}

// Qt's rich-text engine takes seconds for a few hundred bytes of nested tables, or a long word,
// and all of it on the main thread, so a page like that shows as its plain text. What the pages
// cost the event loop is measured by bopplet_hostile_input_bench.
TEST_F(HTMLViewerTest, APageThatWouldHoldTheEventLoopShowsAsPlainText) {
    const QByteArray longWord = QByteArray("<b>x</b>").repeated(5000);
    const struct {
        const char* name;
        QByteArray page;
        QString text;
        int tables;
        bool lists = false;
    } cases[] = {
        {"twenty nested tables", nestedTables(20, "Version 1.3"), QStringLiteral("Version 1.3"), 0},
        {"twenty tables never closed",
         "<script>document.write('ran')</script>" + QByteArray("<table><tr><td>").repeated(20) +
             "Version 1.3 &amp; more",
         QStringLiteral("Version 1.3 & more"), 0},
        {"a long word", "<p>" + longWord + "</p>", QString(5000, u'x'), 0},
        {"nineteen hundred nested lists", QByteArray("<ul><li>").repeated(1900) + "Version 1.3",
         QStringLiteral("Version 1.3"), 0},
        {"a table in a table", nestedTables(2, "<p>Faster &lt;b&gt;</p>"),
         QStringLiteral("Faster <b>"), 2},
        {"lists in lists",
         QByteArray("<ul><li>").repeated(60) + "Version<br/>1.3" + QByteArray("</ul>").repeated(60),
         QStringLiteral("Version 1.3"), 0, true},
        {"twenty nested tables written \"< table>\"",
         QByteArray("< table>< tr>< td>").repeated(20) + "Version 1.3",
         QStringLiteral("Version 1.3"), 0},
        // Qt's parser opens a table for a cell outside a row, and nests each deeper than the last.
        {"tables nested through a table head",
         "<td><thead><td>" + QByteArray("</table><td>").repeated(20) + "Version 1.3",
         QStringLiteral("Version 1.3"), 0},
        {"100,000 line ends kept", "<pre>" + QByteArray(100000, '\n') + "Version 1.3</pre>",
         QStringLiteral("Version 1.3"), 0},
        {"six hundred pictures", "<p>Version 1.3" + QByteArray("<img src=x>").repeated(600),
         QStringLiteral("Version 1.3"), 0},
    };
    for (const auto& test : cases) {
        server.setReply(QStringLiteral("/notes.html"), HTTPReply::ok(test.page, "text/html"));
        const HangWatchdog watchdog(test.name, 30000);
        load(server.address(QStringLiteral("/notes.html")));
        // The plain text may go on in a new line at any word, and in any long word.
        EXPECT_EQ(viewer.toPlainText().replace(u'\n', u' ').remove(u' '),
                  QString(test.text).remove(u' '))
            << test.name;
        EXPECT_EQ(frameDepth(viewer.document()->rootFrame()) - 1, test.tables) << test.name;
        EXPECT_EQ(viewer.document()->toHtml().contains(QStringLiteral("<ul")), test.lists)
            << test.name;
        // No case keeps bold letters: the long word's were, as formatted text.
        EXPECT_FALSE(hasBoldText(*viewer.document())) << test.name;
    }
}

// Qt's own picture handler reads a picture's address as a file of this computer when the viewer
// gives it no picture: an absolute path shows that picture, and a named pipe holds the main
// thread in open() for good. Each trap here lets its reader go again at once or within seconds
// and says whether anyone opened it, so that the old way fails here instead of hanging.
TEST_F(HTMLViewerTest, NeverOpensAFileOfThisComputerThatAPageNames) {
    QTemporaryDir folder;
    const QDir files(folder.path());
    const QString picture = files.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(testing_support::writePng(picture, 64, 64));
    testing_support::NamedPipeTrap pipe(files.filePath(QStringLiteral("pipe")));
    ASSERT_TRUE(pipe.isMade());
    testing_support::StandardInputTrap input(3000);
    ASSERT_TRUE(input.isMade());
    const QString workingFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const QByteArray picturePath = QFile::encodeName(picture);
    const QByteArray pictureAddress = QUrl::fromLocalFile(picture).toEncoded();
    const QByteArray pipePath = QFile::encodeName(files.filePath(QStringLiteral("pipe")));
    const QByteArray pipeAddress = QUrl::fromLocalFile(QFile::decodeName(pipePath)).toEncoded();
    const QByteArray pages[] = {
        "<p>before<img src=\"" + picturePath + "\">after</p>",
        "<p><img src=\"" + pictureAddress + "\" width=40 height=40></p>",
        "<p><img src=\"pipe\"><img src=\"" + pipePath + "\"><img src=\"" + pipeAddress + "\"></p>",
        "<p><img src=\"/dev/stdin\"></p>",
        "<table><tr><td><img src=\"" + picturePath +
            "\"></td><td><img src=\"pipe\"></td></tr>"
            "</table>",
        "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"" + pipePath +
            "\"><style>@import url(" + pipeAddress + ");</style></head><body background=\"" +
            picturePath + "\"><table background=\"" + picturePath +
            "\"><tr><td>x</td></tr>"
            "</table><p style=\"background-image: url(" +
            picturePath + ")\">notes</p></body></html>",
        "<p><img src=\"" + server.address(QStringLiteral("/picture.png")).toUtf8() + "\"></p>",
    };
    viewer.resize(560, 238);
    viewer.show();
    for (const QByteArray& page : pages) {
        server.setReply(QStringLiteral("/notes.html"), HTTPReply::ok(page, "text/html"));
        load(server.address(QStringLiteral("/notes.html")));
        viewer.document()->size();
        EXPECT_FALSE(hasRed(viewer.viewport()->grab().toImage())) << page.toStdString();
        for (const QUrl& name :
             {QUrl::fromLocalFile(picture), QUrl(QFile::decodeName(picturePath))}) {
            const QVariant resource =
                viewer.document()->resource(QTextDocument::ImageResource, name);
            EXPECT_FALSE(resource.canConvert<QImage>() &&
                         resource.value<QImage>().size() == QSize(64, 64))
                << page.toStdString();
        }
    }
    EXPECT_EQ(pipe.readers(), 0);
    EXPECT_FALSE(input.wasRead());
    EXPECT_EQ(server.requests().size(), qsizetype(std::size(pages)));
    QDir::setCurrent(workingFolder);
}

// Qt lays a picture out at the size that the page gives it, in one pass over its paragraph: a
// thousand of 20,000 pixels held the layout for minutes. Every picture is a small placeholder.
TEST_F(HTMLViewerTest, APictureShowsAsASmallPlaceholderWhateverItsSize) {
    const struct {
        const char* name;
        QByteArray page;
        int pictures;
    } cases[] = {
        {"one picture of 20,000 pixels", pictures(1, 20000), 1},
        {"1,000 pictures of 20,000 pixels in one paragraph", pictures(1000, 20000), 1000},
        {"3,000 pictures of 600 pixels in one paragraph", pictures(3000, 600), 3000},
    };
    viewer.resize(560, 238);
    viewer.show();
    for (const auto& test : cases) {
        server.setReply(QStringLiteral("/notes.html"), HTTPReply::ok(test.page, "text/html"));
        const HangWatchdog watchdog(test.name, 30000);
        load(server.address(QStringLiteral("/notes.html")));
        const QSizeF size = viewer.document()->size();
        // Side by side in lines of the viewer's width, each under 40 pixels high.
        EXPECT_LE(size.width(), viewer.viewport()->width() + 1) << test.name;
        EXPECT_LT(size.height(), 40.0 * (2 + test.pictures * 24.0 / size.width())) << test.name;
    }
}

// Qt lays plain text out a line at a time, so a page of a million line ends took minutes;
// whatever a page holds, a bounded part of it shows, and the reader is told the rest is missing.
TEST_F(HTMLViewerTest, ALongPlainPageShowsItsBeginningAndSaysTheRestIsMissing) {
    using namespace framework::pageScanner;
    constexpr int mebibyte = 1024 * 1024;
    QByteArray prose;
    while (prose.size() < 1000 * 1000)
        prose += "Faster pictures and a new sound for every letter. ";
    const struct {
        const char* name;
        QByteArray page;
        QByteArray contentType;
        QString firstLine;
    } cases[] = {
        {"1 MiB less 10 bytes of line feeds", QByteArray(mebibyte - 10, '\n'), "text/plain", ""},
        {"1 MiB of carriage returns", QByteArray(mebibyte, '\r'), "text/plain", ""},
        {"\"a\\n\" 512 K times", QByteArray("a\n").repeated(512 * 1024), "text/plain",
         QStringLiteral("a")},
        {"1 MiB of line feeds without a content type", QByteArray(mebibyte, '\n'), "", ""},
        {"1 MiB of prose", prose, "text/plain; charset=utf-8",
         QStringLiteral("Faster pictures and a new sound for every letter.")},
        {"\"a<br>\" 200 K times, past the bounds of formatted text",
         QByteArray("a<br>").repeated(200 * 1000), "text/html", QStringLiteral("a")},
    };
    for (const auto& test : cases) {
        HTTPReply reply = HTTPReply::ok(test.page, test.contentType);
        if (test.contentType.isEmpty())
            reply.headers.clear();
        server.setReply(QStringLiteral("/notes"), reply);
        const HangWatchdog watchdog(test.name, 30000);
        load(server.address(QStringLiteral("/notes")));
        viewer.document()->size();
        const QTextDocument& shown = *viewer.document();
        EXPECT_LE(shown.blockCount(), maximumPlainLines + 2) << test.name;
        EXPECT_LE(shown.characterCount(), maximumPlainLength + maximumPlainLines + 100)
            << test.name;
        EXPECT_EQ(shown.lastBlock().text(), cutNotice()) << test.name;
        EXPECT_TRUE(shown.firstBlock().text().startsWith(test.firstLine)) << test.name;
    }

    // Every kind of line end is one, and a page within the bounds shows whole.
    server.setReply(QStringLiteral("/notes"), HTTPReply::ok("one\r\ntwo\rthree\nfour\xe2\x80\xa8"
                                                            "five",
                                                            "text/plain"));
    load(server.address(QStringLiteral("/notes")));
    EXPECT_EQ(viewer.toPlainText(), QStringLiteral("one\ntwo\nthree\nfour\nfive"));
}
