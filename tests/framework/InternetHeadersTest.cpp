#include "framework/InternetHeaders.h"

#include "framework/HTTPSocket.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

// Servers write a Location with other letters than ASCII in UTF-8: read so, its address is
// encoded once. Bytes that are not UTF-8 are Latin-1, HTTP's own charset.
TEST(InternetHeaders, AValueIsReadAsUTF8OrElseLatin1AndALocationIsEncodedOnce) {
    const struct {
        const char* name;
        QByteArray value;
        QString text;
        const char* target;
    } cases[] = {
        {"UTF-8", "/caf\xc3\xa9/\xe2\x98\x83", QStringLiteral("/caf\u00e9/\u2603"),
         "http://a.example/caf%C3%A9/%E2%98%83"},
        {"Latin-1", "/caf\xe9", QStringLiteral("/caf\u00e9"), "http://a.example/caf%C3%A9"},
        {"UTF-8 cut short", "/caf\xc3", QStringLiteral("/caf\u00c3"), "http://a.example/caf%C3%83"},
        {"ASCII", "/cafe%20au%20lait", QStringLiteral("/cafe%20au%20lait"),
         "http://a.example/cafe%20au%20lait"},
    };
    for (const auto& test : cases) {
        const framework::InternetHeaders headers({{"location", test.value}});
        const QString location = headers.value(QStringLiteral("Location"));
        EXPECT_EQ(location, test.text) << test.name;
        EXPECT_EQ(framework::redirectTarget(QStringLiteral("http://a.example/x"), location),
                  QString::fromLatin1(test.target))
            << test.name;
    }
}
