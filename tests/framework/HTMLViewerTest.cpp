#include "framework/HTMLViewer.h"

#include "framework/HTTPSocket.h"
#include "support/Fixtures.h"
#include "support/LoopbackHTTPServer.h"
#include "support/QtPrinting.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

using framework::HTMLViewer;
using testing_support::HTTPReply;
using testing_support::LoopbackHTTPServer;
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
    ASSERT_TRUE(testing_support::writePng(picture));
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
        EXPECT_FALSE(resource.canConvert<QImage>() && !resource.value<QImage>().isNull())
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

TEST_F(HTMLViewerTest, TheOwnerPreparesEveryRequestRedirectsIncluded) {
    server.setReply(QStringLiteral("/notes.html"), HTTPReply::ok("<p>notes</p>", "text/html"));
    server.addRedirectChain(QStringLiteral("/moved"), 1, "/notes.html");
    QStringList prepared;
    viewer.onPrepareRequest = [&](framework::HTTPSocket&, const QString& address) {
        prepared << address;
    };
    load(server.address(QStringLiteral("/moved")));
    EXPECT_EQ(prepared, (QStringList{server.address(QStringLiteral("/moved")),
                                     server.address(QStringLiteral("/notes.html"))}));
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
    };
    for (const auto& test : cases) {
        server.setReply(QStringLiteral("/notes.html"), HTTPReply::ok(test.page, "text/html"));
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
