/*
 * Tests SingleInstance through two window classes that befriend it so instance() can call their
 * private constructors. OpeningWindow counts its Open events and can throw from one, and
 * SelfAskingWindow calls instance() from its own constructor. The tests check that a throw from
 * eventOpen reaches the guarded caller's failure reporter while the window stays registered. They
 * check that asking during construction throws a RuntimeException naming the class and leaves
 * nothing registered. They also check that deleting the instance makes exists() false, so the next
 * instance() builds a new window.
 */
#include "framework/SingleInstance.h"

#include "framework/Exceptions.h"
#include "framework/Guard.h"
#include "framework/Window.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

class OpeningWindow final : public framework::Window,
                            public framework::SingleInstance<OpeningWindow> {
    friend class framework::SingleInstance<OpeningWindow>;

public:
    // These statics are shared by all the tests in the process, so each test sets the ones it
    // reads. The window built by the first test is still there in the last.
    static inline int opens = 0;
    static inline bool failToOpen = false;

protected:
    void eventOpen() override {
        ++opens;
        if (failToOpen)
            throw framework::NilObjectException(QStringLiteral("no settings"));
    }

private:
    OpeningWindow() = default;
};

// Asks for itself while its constructor runs, as a window would whose layout reaches code that
// refers to the window by its accessor.
class SelfAskingWindow final : public framework::Window,
                               public framework::SingleInstance<SelfAskingWindow> {
    friend class framework::SingleInstance<SelfAskingWindow>;

public:
    static inline int built = 0;

private:
    SelfAskingWindow() {
        // Only the first build asks for the instance; the check that built ends at 1 shows that no
        // second build began.
        if (++built == 1)
            SelfAskingWindow::instance();
    }
};

} // namespace

TEST(SingleInstance, AFailureInTheOpenEventPassesToTheCodeThatAskedForTheWindow) {
    OpeningWindow::opens = 0;
    OpeningWindow::failToOpen = true;
    QStringList reports;
    framework::setFailureReporter(
        [&](const framework::RuntimeException& error, const QString& location) {
            reports << location + QStringLiteral(": ") + error.message();
            return true;
        });
    // guarded runs the lambda and passes a RuntimeException from it to the reporter with the
    // location text. The single report shows the Open failure came up through instance().
    framework::guarded(framework::Location::method(QStringLiteral("App"), QStringLiteral("Open")),
                       [] { OpeningWindow::instance().hide(); });
    EXPECT_EQ(reports, QStringList{QStringLiteral("Method: App.Open: no settings")});

    // The window stays, and its Open event is not raised again.
    ASSERT_TRUE(OpeningWindow::exists());
    EXPECT_NO_THROW(OpeningWindow::instance());
    EXPECT_EQ(OpeningWindow::opens, 1);
}

TEST(SingleInstance, AskingForAnInstanceWhileItIsBuiltIsAFailure) {
    SelfAskingWindow::built = 0;
    try {
        SelfAskingWindow::instance();
        ADD_FAILURE() << "no failure";
    } catch (const framework::RuntimeException& failure) {
        EXPECT_TRUE(failure.message().contains(QStringLiteral("SelfAskingWindow")))
            << failure.message().toStdString();
    }
    EXPECT_EQ(SelfAskingWindow::built, 1);
    EXPECT_FALSE(SelfAskingWindow::exists());
}

TEST(SingleInstance, AnInstanceThatWasDeletedIsForgotten) {
    OpeningWindow::failToOpen = false;
    // Deleting through the reference must unregister the window; the instance() after it builds a
    // new one and existing() points at it.
    delete &OpeningWindow::instance();
    EXPECT_FALSE(OpeningWindow::exists());
    OpeningWindow& again = OpeningWindow::instance();
    EXPECT_EQ(OpeningWindow::existing(), &again);
}
