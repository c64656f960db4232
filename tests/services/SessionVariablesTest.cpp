/*
 * Checks the Session variables that doSetSessionVariables fills: their starting values, the
 * lengths of the built texts, that a second run changes nothing, that preferences override the
 * secrets, and what release keeps. Snapshot captures the six texts and two integers, so two runs
 * compare in one step. The tests share the process-wide Session, so the first one expects nothing
 * earlier in the run to have set it.
 */
#include "services/SessionVariables.h"

#include "framework/Preferences.h"
#include "services/Session.h"
#include "support/ApplicationNames.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

struct Snapshot {
    QString username, password, database, host, salt, noReply;
    int port, timeout;
    static Snapshot take() {
        return {Session::SQLUsername, Session::SQLPassword, Session::SQLDatabaseName,
                Session::SQLHost,     Session::LoginSalt,   Session::LoginNoReplyPassword,
                Session::SQLPort,     Session::SQLTimeout};
    }
    // Defaulted equality compares all eight members in turn.
    bool operator==(const Snapshot&) const = default;
};

} // namespace

// Release keeps integers, so if a test that builds the variables ran first, SQLPort would stay
// 3306 and this test would fail.
TEST(SessionVariables, StartAtTheirInitialValues) {
    EXPECT_EQ(Session::PreferencesFileName, QStringLiteral("VLS.pref"));
    EXPECT_TRUE(Session::applicationName.isEmpty());
    EXPECT_EQ(Session::SQLPort, 0);
    EXPECT_EQ(Session::SQLTimeout, 10);
    EXPECT_TRUE(Session::SQLUsername.isEmpty());
    EXPECT_TRUE(Session::SpecialFolderResources.isNil());
    EXPECT_TRUE(Session::myCensus.isNil());
    EXPECT_TRUE(Session::ScreensDB.isNil());
}

TEST(SessionVariables, AreBuiltWithTheirLengthsAndASecondRunChangesNothing) {
    commonWE::doSetSessionVariables();
    const Snapshot first = Snapshot::take();
    EXPECT_EQ(first.username.size(), 16);
    EXPECT_EQ(first.password.size(), 12);
    EXPECT_EQ(first.database.size(), 14);
    EXPECT_EQ(first.host.size(), 30);
    EXPECT_EQ(first.salt.size(), 12);
    EXPECT_EQ(first.noReply.size(), 12);
    EXPECT_EQ(first.port, 3306);
    EXPECT_EQ(first.timeout, 20);
    // A second run must give the same eight values, so the build relies on no state it changes
    // itself.
    commonWE::doSetSessionVariables();
    EXPECT_EQ(Snapshot::take(), first);
}

TEST(SessionVariables, SecretsComeFromThePreferencesWhenSetThere) {
    framework::Preferences preferences;
    preferences.setValue(QStringLiteral("SQLPassword"), QStringLiteral("from-settings"));
    preferences.setValue(QStringLiteral("LoginSalt"), QStringLiteral("salt-setting"));
    commonWE::doSetSessionVariables();
    // Values present in the preferences win over the built ones.
    EXPECT_EQ(Session::SQLPassword, QStringLiteral("from-settings"));
    EXPECT_EQ(Session::LoginSalt, QStringLiteral("salt-setting"));
    // The no-reply password, not set in the preferences, is still the built twelve characters.
    EXPECT_EQ(Session::LoginNoReplyPassword.size(), 12);
}

TEST(SessionVariables, ReleaseEmptiesTextsAndKeepsIntegers) {
    commonWE::doSetSessionVariables();
    Session::applicationName = QStringLiteral("Bopplet");
    Session::release();
    EXPECT_TRUE(Session::applicationName.isEmpty());
    EXPECT_TRUE(Session::SQLHost.isEmpty());
    // Integers keep the values the build gave them.
    EXPECT_EQ(Session::SQLPort, 3306);
}

TEST(SessionVariables, ThePreferencesAreTheStoreOfTheNamesThatStartUpSet) {
    // Held for the test's scope; the INI file written next uses the same two names.
    const testing_support::ApplicationNames names(QStringLiteral("Other Maker"),
                                                  QStringLiteral("Other"));
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Other Maker"),
              QStringLiteral("Other"))
        .setValue(QStringLiteral("LoginSalt"), QStringLiteral("other-salt"));
    commonWE::doSetSessionVariables();
    EXPECT_EQ(Session::LoginSalt, QStringLiteral("other-salt"));
    // Preferences read the same store, so they follow the names in place.
    EXPECT_EQ(framework::Preferences().value(QStringLiteral("LoginSalt")),
              QStringLiteral("other-salt"));
}
