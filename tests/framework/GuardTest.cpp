#include "framework/Guard.h"
#include "framework/Handle.h"
#include "support/LogCapture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using framework::Location;

namespace {

struct RecordingReporter {
    QStringList locations;
    QStringList messages;
    RecordingReporter() {
        framework::setFailureReporter(
            [this](const framework::RuntimeException& error, const QString& location) {
                messages << error.message();
                locations << location;
                return true;
            });
    }
    ~RecordingReporter() { framework::setFailureReporter({}); }
};

} // namespace

TEST(Guard, ReturnsTheEmptyValueOfItsResultTypeAfterAFailure) {
    const RecordingReporter reporter;
    const Location here = Location::method("common", "getSomething");
    EXPECT_EQ(framework::guarded(here, []() -> int { throw std::runtime_error("x"); }), 0);
    EXPECT_EQ(framework::guarded(here, []() -> QString { throw std::runtime_error("x"); }),
              QString());
    EXPECT_FALSE(framework::guarded(here, []() -> bool { throw std::runtime_error("x"); }));
    EXPECT_EQ(framework::guarded(here, [] { return 7; }), 7);
    EXPECT_EQ(reporter.locations, QStringList(3, QStringLiteral("Method: common.getSomething")));
}

TEST(Guard, TurnsEveryKindOfFailureIntoAReportedMessage) {
    const RecordingReporter reporter;
    const Location here = Location::method("App", "FileSound");
    framework::guarded(here, [] {
        framework::Handle<int> missing;
        return *missing;
    });
    framework::guarded(here, [] { return std::vector<int>{}.at(3); });
    framework::guarded(here, [] { throw 42; });
    ASSERT_EQ(reporter.messages.size(), 3);
    EXPECT_TRUE(reporter.messages[0].contains(QStringLiteral("missing")));
    EXPECT_FALSE(reporter.messages[1].isEmpty());
    EXPECT_EQ(reporter.messages[2], QStringLiteral("unknown failure"));
}

TEST(Guard, AWindowLocationReadsTheTitleWhenTheFailureIsReported) {
    const RecordingReporter reporter;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Before"));
    const Location here = Location::window(&window, QStringLiteral("WinErrors.doCounter"));
    window.setWindowTitle(QStringLiteral("Messages"));
    framework::guarded(here, [] { throw framework::RuntimeException(); });
    EXPECT_EQ(reporter.locations,
              QStringList{QStringLiteral("Window: Messages, Method: WinErrors.doCounter")});
}

TEST(Guard, AReporterThatKeepsFailingEndsInsteadOfRecursing) {
    int calls = 0;
    std::function<void()> failInGuard;
    failInGuard = [&] {
        framework::guarded(Location::method("WinErrors", "addErrorMessage"),
                           [] { throw framework::RuntimeException(QStringLiteral("again")); });
    };
    framework::setFailureReporter([&](const framework::RuntimeException&, const QString&) {
        ++calls;
        failInGuard();
        return true;
    });
    failInGuard();
    framework::setFailureReporter({});
    EXPECT_GT(calls, 0);
    EXPECT_LE(calls, 5);
}

TEST(Guard, AFailureInsideTheReporterPassesToTheCaller) {
    framework::setFailureReporter([](const framework::RuntimeException&, const QString&) -> bool {
        throw framework::NilObjectException(QStringLiteral("no window"));
    });
    EXPECT_THROW(framework::guarded(Location::method("common", "x"),
                                    [] { throw framework::RuntimeException(); }),
                 framework::NilObjectException);
    framework::setFailureReporter({});
}

TEST(Guard, AFailureTheReporterDoesNotHandleIsRaisedAgainAsItWasThrown) {
    framework::setFailureReporter(
        [](const framework::RuntimeException&, const QString&) { return false; });
    const Location here = Location::method("common", "x");
    EXPECT_THROW(framework::guarded(
                     here, [] { throw framework::OutOfBoundsException(QStringLiteral("row 9")); }),
                 framework::OutOfBoundsException);
    EXPECT_THROW(framework::guarded(here, [] { return std::vector<int>{}.at(1); }),
                 std::out_of_range);
    framework::setFailureReporter({});
}

TEST(Guard, DispatchSwallowsEverythingAndReturnsTheEmptyValue) {
    EXPECT_FALSE(framework::dispatch("test", []() -> bool { throw std::logic_error("boom"); }));
    EXPECT_NO_THROW(framework::dispatch("test", [] { throw 1; }));
}

TEST(Guard, WhatCannotBeReportedIsLoggedAsAWarningOfTheFailuresCategoryAndOnlyThere) {
    const testing_support::LogCapture log;
    framework::reportFailure(framework::RuntimeException(QStringLiteral("no reporter")),
                             Location::method("common", "early"));
    framework::dispatch("a timer", [] { throw std::runtime_error("boom"); });
    ASSERT_EQ(log.logged().size(), 2u);
    for (const testing_support::LogCapture::Entry& entry : log.logged()) {
        EXPECT_EQ(entry.type, QtWarningMsg);
        EXPECT_EQ(entry.category, "framework.failures");
    }
    EXPECT_EQ(log.logged()[0].text,
              QStringLiteral("unreported failure (no reporter) in 'Method: common.early'"));
    EXPECT_EQ(log.logged()[1].text, QStringLiteral("unhandled failure (boom) in a timer"));

    // The last resort never hands its failure to a reporter.
    RecordingReporter reporter;
    framework::dispatch("a click", [] { throw std::runtime_error("lost"); });
    EXPECT_TRUE(reporter.messages.isEmpty());
    EXPECT_EQ(log.logged().size(), 3u);
}
