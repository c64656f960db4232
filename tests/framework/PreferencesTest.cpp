/*
 * Checks that a Preferences value written by one object is read by new ones. It also checks that
 * setting a key to the value it already holds leaves the settings file unwritten. The file is
 * found through QSettings' INI path for the application's organisation and name, and read raw.
 */
#include "framework/Preferences.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

using framework::Preferences;

namespace {

// A QSettings is built here only to ask where its INI file lies in the user scope.
QString storePath() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QCoreApplication::organizationName(), QCoreApplication::applicationName())
        .fileName();
}

QByteArray storeText() {
    QFile file(storePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(PreferencesTest, ValuesAreKeptAcrossObjectsAndTheSameValueLeavesTheFileAlone) {
    Preferences preferences;
    EXPECT_FALSE(preferences.contains(QStringLiteral("Flag")));
    EXPECT_EQ(preferences.value(QStringLiteral("Flag"), QStringLiteral("none")),
              QStringLiteral("none"));
    preferences.setValue(QStringLiteral("Flag"), QStringLiteral("true"));
    EXPECT_EQ(Preferences().value(QStringLiteral("Flag")), QStringLiteral("true"));

    // A note that only a rewrite of the file would drop.
    QFile file(storePath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("; kept unless the file is written again\n");
    file.close();
    const QByteArray noted = storeText();
    // Writing the same value again must keep the appended note, which shows that no write took
    // place.
    Preferences().setValue(QStringLiteral("Flag"), QStringLiteral("true"));
    EXPECT_EQ(storeText(), noted);

    Preferences().setValue(QStringLiteral("Flag"), QStringLiteral("false"));
    EXPECT_EQ(Preferences().value(QStringLiteral("Flag")), QStringLiteral("false"));
    EXPECT_FALSE(storeText().contains("; kept"));
}
