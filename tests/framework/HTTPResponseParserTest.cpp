#include "framework/http/HTTPResponseParser.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using framework::HTTPResponseParser;
using Progress = HTTPResponseParser::Progress;

namespace {

struct Outcome {
    Progress progress = Progress::Head;
    int status = 0;
    qint64 announcedLength = -1;
    QByteArray body;
    HTTPResponseParser parser;
};

// Feeds response in pieces of pieceBytes (all at once for 0), the way a connection would, and
// then, when closed, the connection's end.
Outcome parse(const QByteArray& response, qsizetype pieceBytes = 0, bool closed = false,
              HTTPResponseParser::Request request = HTTPResponseParser::Request::Get) {
    Outcome outcome{Progress::Head, 0, -1, {}, HTTPResponseParser(request)};
    HTTPResponseParser& parser = outcome.parser;
    const qsizetype piece = pieceBytes > 0 ? pieceBytes : response.size();
    for (qsizetype at = 0; at < response.size(); at += piece) {
        QByteArrayView rest =
            QByteArrayView(response).sliced(at, std::min(piece, response.size() - at));
        while (!rest.isEmpty() &&
               (parser.progress() == Progress::Head || parser.progress() == Progress::Body))
            rest = rest.sliced(parser.read(rest, outcome.body));
    }
    if (closed)
        parser.readEnd();
    outcome.progress = parser.progress();
    outcome.status = parser.status();
    outcome.announcedLength = parser.announcedLength();
    return outcome;
}

} // namespace

TEST(HTTPResponseParser, ReadsEveryFramingAlikeWholeOrAByteAtATime) {
    const struct {
        const char* name;
        QByteArray response;
        bool closed;
        int status;
        QByteArray body;
        qint64 announced;
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more", false, 200,
         "hello", 5},
        {"length of 0", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", false, 404, "", 0},
        {"repeated equal lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\n\r\nab", false, 200,
         "ab", 2},
        {"chunked with extensions and trailers",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
         "5;name=value\r\nhello\r\n1\r\n \r\nA\r\n0123456789\r\n0\r\nX-Trailer: t\r\n\r\n",
         false, 200, "hello 0123456789", -1},
        {"a transfer coding outranks the length",
         "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nTransfer-Encoding: chunked\r\n\r\n"
         "2\r\nok\r\n0\r\n\r\n",
         false, 200, "ok", -1},
        {"until the connection closes", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nall",
         true, 200, "all", -1},
        {"a coding that is not chunked runs until the close",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nzipped", true, 200, "zipped", -1},
        {"interim responses passed over",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\nX-A: 1\r\n\r\n"
         "HTTP/1.1 301 Moved\r\nLocation: /a\r\nContent-Length: 1\r\n\r\nm",
         false, 301, "m", 1},
        {"no body for 204", "HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n", false, 204, "",
         0},
        {"no body for 304", "HTTP/1.1 304 Not Modified\r\n\r\n", false, 304, "", 0},
        {"bare line feeds and no reason", "HTTP/1.0 200\nContent-Length: 2\n\nok", false, 200, "ok",
         2},
    };
    for (const auto& test : cases) {
        for (const qsizetype piece : {qsizetype(0), qsizetype(1), qsizetype(7)}) {
            const Outcome outcome = parse(test.response, piece, test.closed);
            EXPECT_EQ(outcome.progress, Progress::Complete) << test.name << " " << piece;
            EXPECT_EQ(outcome.status, test.status) << test.name;
            EXPECT_EQ(outcome.body, test.body) << test.name << " " << piece;
            EXPECT_EQ(outcome.announcedLength, test.announced) << test.name;
        }
    }
}

TEST(HTTPResponseParser, KeepsTheFieldsOfTheFinalResponseAndStopsRightAfterItsHead) {
    const QByteArray head = "HTTP/1.1 100 Continue\r\nX-Interim: yes\r\n\r\n"
                            "HTTP/1.1 302 Found\r\nLocation: /next\r\nX-Folded: one\r\n two\r\n"
                            "no colon here\r\nContent-Length: 4\r\n\r\n";
    HTTPResponseParser parser;
    QByteArray body;
    const QByteArray response = head + "body";
    EXPECT_EQ(parser.read(response, body), head.size());
    EXPECT_EQ(parser.progress(), Progress::Body);
    EXPECT_TRUE(body.isEmpty());
    EXPECT_EQ(parser.status(), 302);
    EXPECT_EQ(parser.headers().value(QStringLiteral("location")), QStringLiteral("/next"));
    EXPECT_EQ(parser.headers().value(QStringLiteral("X-Folded")), QStringLiteral("one two"));
    EXPECT_EQ(parser.headers().value(QStringLiteral("X-Interim")), QString());
    EXPECT_EQ(parser.headers().count(), 3);
    EXPECT_EQ(parser.read(QByteArrayView(response).sliced(head.size()), body), 4);
    EXPECT_EQ(parser.progress(), Progress::Complete);
    EXPECT_EQ(body, QByteArray("body"));
}

TEST(HTTPResponseParser, ATunnelBeginsRightAfterTheProxysAnswer) {
    EXPECT_EQ(parse("HTTP/1.1 200 Connection established\r\n\r\n", 0, false,
                    HTTPResponseParser::Request::Connect)
                  .progress,
              Progress::Complete);
    EXPECT_EQ(parse("HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 1\r\n\r\n", 0,
                    false, HTTPResponseParser::Request::Connect)
                  .progress,
              Progress::Body);
}

TEST(HTTPResponseParser, BrokenFramingAndACutShortResponseAreBroken) {
    const struct {
        const char* name;
        QByteArray response;
        bool closed;
    } cases[] = {
        {"no status line", "<html>hello</html>\r\n\r\n", false},
        {"status of two digits", "HTTP/1.1 20 OK\r\n\r\n", false},
        {"another protocol", "ICY 200 OK\r\n\r\n", false},
        {"lengths that disagree",
         "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", false},
        {"a length that is no number", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false},
        {"a length past any file", "HTTP/1.1 200 OK\r\nContent-Length: 9999999999999999999\r\n\r\n",
         false},
        {"a chunk size that is no number",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false},
        {"a chunk size past any file",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000000000000000\r\n", false},
        {"chunk data longer than its size",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n0\r\n\r\n", false},
        {"closed in the head", "HTTP/1.1 200 OK\r\nContent-Le", true},
        {"closed short of the length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", true},
        {"closed between chunks",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n", true},
        {"closed before anything came", "", true},
    };
    for (const auto& test : cases) {
        for (const qsizetype piece : {qsizetype(0), qsizetype(1)})
            EXPECT_EQ(parse(test.response, piece, test.closed).progress, Progress::Broken)
                << test.name << " " << piece;
    }
}

// A server that never ends a part of the framing fails the response at a bound, however the
// bytes come, and the parser holds no more than that bound meanwhile.
TEST(HTTPResponseParser, EveryPartOfTheFramingEndsAtItsBound) {
    const auto headOfSize = [](qsizetype size) {
        QByteArray head = "HTTP/1.1 200 OK\r\nX-Filler: ";
        head += QByteArray(size - head.size() - 4, 'h') + "\r\n\r\n";
        return head;
    };
    const qsizetype headBound = HTTPResponseParser::maximumHeadBytes;
    EXPECT_EQ(parse(headOfSize(headBound), 0, true).progress, Progress::Complete);
    EXPECT_EQ(parse(headOfSize(headBound + 1), 0, true).progress, Progress::Broken);

    QByteArray continues = QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(3000);
    EXPECT_EQ(parse(continues, 1000).progress, Progress::Broken);
    QByteArray lines = "HTTP/1.1 200 OK\r\n" + QByteArray("X-A: 1\r\n").repeated(10000);
    EXPECT_EQ(parse(lines, 4096).progress, Progress::Broken);
    QByteArray oneLine = "HTTP/1.1 200 OK\r\nX-A: " + QByteArray(100000, 'a');
    EXPECT_EQ(parse(oneLine, 4096).progress, Progress::Broken);

    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const qsizetype lineBound = HTTPResponseParser::maximumChunkLineBytes;
    const QByteArray longExtension = "1;" + QByteArray(lineBound - 5, 'e') + "\r\n";
    EXPECT_EQ(parse(chunked + longExtension + "x\r\n0\r\n\r\n").progress, Progress::Complete);
    EXPECT_EQ(parse(chunked + "1;" + QByteArray(lineBound, 'e')).progress, Progress::Broken);
    const QByteArray trailer = "X-T: " + QByteArray(100, 't') + "\r\n";
    const qsizetype fitting = HTTPResponseParser::maximumTrailerBytes / trailer.size() - 1;
    EXPECT_EQ(parse(chunked + "0\r\n" + trailer.repeated(fitting) + "\r\n").progress,
              Progress::Complete);
    EXPECT_EQ(parse(chunked + "0\r\n" + trailer.repeated(fitting + 2), 50).progress,
              Progress::Broken);
}
