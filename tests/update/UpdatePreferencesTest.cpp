#include "update/UpdaterEngine.h"

#include "support/QtPrinting.h"

#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Writes straight into the per-application store, as something outside the program could.
void storeRaw(const QString& key, const QVariant& value) {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                       QStringLiteral("Varnlow Software"), QStringLiteral("Bopplet"));
    settings.setValue(key, value);
    settings.sync();
}

// A fresh installation, also when the tests share one process.
class UpdatePreferences : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QStringLiteral("Varnlow Software"), QStringLiteral("Bopplet"));
        store.clear();
        store.sync();
    }
};

} // namespace

TEST_F(UpdatePreferences, AFreshStoreAnswersTheDefaults) {
    EXPECT_FALSE(UpdaterEngine::SecondLaunchFlag());
    EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), QString());
    EXPECT_TRUE(UpdaterEngine::automaticallyCheckForUpdates());
}

TEST_F(UpdatePreferences, TheSecondLaunchFlagIsTrueOnlyForTheTextTrueInAnyLetterCase) {
    const QStringList trueTexts = {"true", "TRUE", "True"};
    const QStringList falseTexts = {"false", "yes", "1", "", " true"};
    for (const QString& text : trueTexts + falseTexts) {
        UpdaterEngine::SavePrefValue(QStringLiteral("SecondLaunchFlag"), text);
        EXPECT_EQ(UpdaterEngine::SecondLaunchFlag(), trueTexts.contains(text))
            << text.toStdString();
    }
    UpdaterEngine::setSecondLaunchFlag(true);
    EXPECT_EQ(UpdaterEngine::LoadPrefValue(QStringLiteral("SecondLaunchFlag")), "true");
    UpdaterEngine::setSecondLaunchFlag(false);
    EXPECT_EQ(UpdaterEngine::LoadPrefValue(QStringLiteral("SecondLaunchFlag")), "false");
    EXPECT_FALSE(UpdaterEngine::SecondLaunchFlag());
}

TEST_F(UpdatePreferences, AValueThatIsNotTextReadsAsTheEmptyText) {
    const QStringList list = {"true", "false"};
    storeRaw(QStringLiteral("SecondLaunchFlag"), list);
    storeRaw(QStringLiteral("automaticallyChecksForUpdates"), QStringList{"false", "false"});
    EXPECT_EQ(UpdaterEngine::LoadPrefValue(QStringLiteral("SecondLaunchFlag")), QString());
    EXPECT_FALSE(UpdaterEngine::SecondLaunchFlag());
    EXPECT_TRUE(UpdaterEngine::automaticallyCheckForUpdates());
}

TEST_F(UpdatePreferences, TheLastOfferedVersionKeepsItsTextExactly) {
    for (const QString& version : {QStringLiteral("2.1"), QStringLiteral(" 2.1 beta, rc=2 "),
                                   QStringLiteral("\"3\";#x"), QString()}) {
        UpdaterEngine::setLastUpdateVersion(version);
        const QSettings reread(QSettings::IniFormat, QSettings::UserScope,
                               QStringLiteral("Varnlow Software"), QStringLiteral("Bopplet"));
        EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), version);
        EXPECT_EQ(reread.value(QStringLiteral("LastUpdateVersion")).toString(), version);
    }
}
