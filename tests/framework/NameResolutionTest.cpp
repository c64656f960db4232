#include "framework/NameResolution.h"

#include "framework/Exceptions.h"
#include "support/QtPrinting.h"
#include "support/TestEnvironment.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using testing_support::waitFor;

namespace {

// Asks for hostName and reports whether the answer came before the call returned.
struct Lookup {
    explicit Lookup(const QString& hostName) {
        framework::lookupHostAddress(hostName,
                                     [this](const QString& address) { answer = address; });
        answeredAtOnce = answer.has_value();
    }
    std::optional<QString> answer;
    bool answeredAtOnce = false;
};

} // namespace

TEST(NameResolution, TheSystemResolverAnswersFromTheEventLoop) {
    // The system's own: a literal address and the empty name never reach the network.
    framework::setNameResolver({});
    Lookup literal(QStringLiteral("127.0.0.1"));
    Lookup empty{QString()};
    EXPECT_FALSE(literal.answeredAtOnce);
    EXPECT_FALSE(empty.answeredAtOnce);
    ASSERT_TRUE(waitFor([&] { return literal.answer && empty.answer; }));
    EXPECT_EQ(*literal.answer, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(*empty.answer, QString());
}

TEST(NameResolution, AnInstalledResolverAnswersWhenItChoosesAndAFailingAnswerStaysInside) {
    QStringList asked;
    QList<framework::AddressAnswer> pending;
    framework::setNameResolver([&](const QString& hostName, framework::AddressAnswer answer) {
        asked << hostName;
        pending << std::move(answer);
    });
    Lookup lookup(QStringLiteral("updates.example"));
    framework::lookupHostAddress(QStringLiteral("broken.example"), [](const QString&) {
        throw framework::RuntimeException(QStringLiteral("handler failure"));
    });
    framework::setNameResolver({});
    EXPECT_EQ(asked, (QStringList{"updates.example", "broken.example"}));
    ASSERT_EQ(pending.size(), 2);
    EXPECT_FALSE(lookup.answer.has_value());
    pending[0](QStringLiteral("192.0.2.1"));
    EXPECT_EQ(lookup.answer, QStringLiteral("192.0.2.1"));
    EXPECT_NO_THROW(pending[1](QString()));
}
