#include "framework/http/HTTPRequestHead.h"

#include "support/QtPrinting.h"

#include <QUrl>

#include <gtest/gtest.h>

using framework::RequestTarget;

TEST(HTTPRequestHead, NamesTheTargetAndTheHostAsAServerOrAProxyExpectsThem) {
    const struct {
        const char* address;
        RequestTarget target;
        const char* requestLine;
        const char* host;
    } cases[] = {
        {"http://a.example", RequestTarget::OriginForm, "GET / HTTP/1.1", "a.example"},
        {"https://a.example:8443/x/feed.xml?v=1&w=2#part", RequestTarget::OriginForm,
         "GET /x/feed.xml?v=1&w=2 HTTP/1.1", "a.example:8443"},
        {"http://[::1]:8080/p%20q", RequestTarget::OriginForm, "GET /p%20q HTTP/1.1", "[::1]:8080"},
        {"http://user:secret@a.example/p", RequestTarget::AbsoluteForm,
         "GET http://a.example/p HTTP/1.1", "a.example"},
        {"HTTP://b\u00fccher.example/", RequestTarget::AbsoluteForm,
         "GET http://xn--bcher-kva.example/ HTTP/1.1", "xn--bcher-kva.example"},
    };
    for (const auto& test : cases) {
        const QByteArray head =
            framework::getRequestHead(QUrl(QString::fromUtf8(test.address)), test.target);
        const QList<QByteArray> lines = head.split('\n');
        ASSERT_GE(lines.size(), 2) << test.address;
        EXPECT_EQ(lines[0], QByteArray(test.requestLine) + '\r') << test.address;
        EXPECT_EQ(lines[1], "Host: " + QByteArray(test.host) + '\r') << test.address;
        EXPECT_TRUE(head.endsWith("\r\n\r\n")) << test.address;
        EXPECT_FALSE(head.contains("Accept-Encoding")) << test.address;
        EXPECT_FALSE(head.contains("secret")) << test.address;
    }
    EXPECT_TRUE(framework::connectRequestHead(QStringLiteral("::1"), 443)
                    .startsWith("CONNECT [::1]:443 HTTP/1.1\r\nHost: [::1]:443\r\n"));
}
