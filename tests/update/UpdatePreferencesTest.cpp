/*
 * Checks how the updater engine reads and writes its preferences in the per-user INI store. It
 * covers the defaults on an empty store, which stored texts count as true, values of any type
 * other than text reading as the empty text, and version texts surviving a round trip unchanged.
 * The helpers write into the same store, either through QSettings or, for typed Booleans, by
 * editing the file itself. The fixture empties the store before each test, so each test starts
 * from the defaults.
 */
#include "update/UpdaterEngine.h"

#include "support/QtPrinting.h"

#include <QDataStream>
#include <QFile>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Writes straight into the per-application store, as something outside the program could.
void storeRaw(const QString& key, const QVariant& value) {
    // Every helper and the fixture open QSettings with these same four arguments, so they all
    // address one INI file in the user scope.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                       QStringLiteral("Varnlow Software"), QStringLiteral("Bopplet"));
    settings.setValue(key, value);
    // sync writes to disk at once, so a direct file edit or a fresh QSettings that follows sees
    // the value.
    settings.sync();
}

QString storePath() {
    // fileName gives the path of the INI file, which storeTypedBoolean opens and edits directly.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Varnlow Software"),
                     QStringLiteral("Bopplet"))
        .fileName();
}

// Typed Booleans under keys, as another program could leave them. QSettings itself writes a bool
// as text (also when it writes the file again), so the lines that serialised ones make replace
// placeholders in the file, all at once.
void storeTypedBoolean(const QStringList& keys, bool value) {
    // The placeholder holds only letters and hyphens, so it can be found verbatim in the file.
    // Each key first gets it as text, and the one replace below then swaps every occurrence.
    const QByteArray placeholder = "typed-value-goes-here";
    for (const QString& key : keys)
        storeRaw(key, QString::fromLatin1(placeholder));
    QByteArray serialised;
    // QDataStream writes the QVariant's type followed by its value, the form QSettings reads back
    // from an @Variant(...) entry.
    QDataStream stream(&serialised, QIODevice::WriteOnly);
    stream << QVariant(value);
    QByteArray escaped;
    for (const char byte : serialised)
        escaped += "\\x" + QByteArray::number(uchar(byte), 16);
    QFile file(storePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray text = file.readAll();
    text.replace(placeholder, "@Variant(" + escaped + ')');
    // readAll left the position at the end. resize(0) empties the file and seek(0) returns to the
    // start, so the new text replaces the old one with no leftover tail.
    file.resize(0);
    file.seek(0);
    file.write(text);
}

// Reads the key back through a fresh QSettings and answers the type id of the stored QVariant,
// showing what kind of value the file really holds.
QMetaType::Type storedType(const QString& key) {
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                             QStringLiteral("Varnlow Software"), QStringLiteral("Bopplet"));
    return QMetaType::Type(settings.value(key).typeId());
}

// A fresh installation, also when the tests share one process.
class UpdatePreferences : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QStringLiteral("Varnlow Software"), QStringLiteral("Bopplet"));
        // clear drops every key, and sync puts the empty store on disk before the test body reads
        // or writes it.
        store.clear();
        store.sync();
    }
};

} // namespace

TEST_F(UpdatePreferences, AFreshStoreAnswersTheDefaults) {
    // On an empty store no launch is recorded, no version has been offered and the automatic check
    // is on.
    EXPECT_FALSE(UpdaterEngine::SecondLaunchFlag());
    EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), QString());
    EXPECT_TRUE(UpdaterEngine::automaticallyCheckForUpdates());
}

TEST_F(UpdatePreferences, TheSecondLaunchFlagIsTrueOnlyForTheTextTrueInAnyLetterCase) {
    const QStringList trueTexts = {"true", "TRUE", "True"};
    const QStringList falseTexts = {"false", "yes", "1", "", " true"};
    // Each text is written through the engine and read back at once. The expected result is just
    // whether the text is among trueTexts, so "yes", "1", the empty text and " true" with its
    // leading space all read false.
    for (const QString& text : trueTexts + falseTexts) {
        UpdaterEngine::SavePrefValue(QStringLiteral("SecondLaunchFlag"), text);
        EXPECT_EQ(UpdaterEngine::SecondLaunchFlag(), trueTexts.contains(text))
            << text.toStdString();
    }
    // The setter writes lower-case text, as LoadPrefValue shows below.
    UpdaterEngine::setSecondLaunchFlag(true);
    EXPECT_EQ(UpdaterEngine::LoadPrefValue(QStringLiteral("SecondLaunchFlag")), "true");
    UpdaterEngine::setSecondLaunchFlag(false);
    EXPECT_EQ(UpdaterEngine::LoadPrefValue(QStringLiteral("SecondLaunchFlag")), "false");
    EXPECT_FALSE(UpdaterEngine::SecondLaunchFlag());
}

TEST_F(UpdatePreferences, AValueThatIsNotTextReadsAsTheEmptyText) {
    const QStringList list = {"true", "false"};
    // A QStringList is a typed value, not text, even though both its items are texts.
    storeRaw(QStringLiteral("SecondLaunchFlag"), list);
    storeRaw(QStringLiteral("automaticallyChecksForUpdates"), QStringList{"false", "false"});
    EXPECT_EQ(UpdaterEngine::LoadPrefValue(QStringLiteral("SecondLaunchFlag")), QString());
    EXPECT_FALSE(UpdaterEngine::SecondLaunchFlag());
    // The stored list holds "false", yet the check stays on, its default.
    EXPECT_TRUE(UpdaterEngine::automaticallyCheckForUpdates());
}

// Typed values whose conversion to text would read "true" or "false": a typed Boolean, bytes and
// a list of one. None of them is text, so none switches the automatic check off or counts as a
// launch before, and the program's own write replaces them.
TEST_F(UpdatePreferences, ATypedValueNeverReadsAsTheTextItWouldConvertTo) {
    // Each case names a kind of non-text value and the QMetaType the store must report for it. For
    // a Boolean the value is written by storeTypedBoolean and not taken from this field.
    const struct {
        const char* name;
        QVariant value;
        QMetaType::Type storedType;
    } cases[] = {
        {"a Boolean", QVariant(), QMetaType::Bool},
        {"bytes", QByteArray("false"), QMetaType::QByteArray},
        {"a list of one", QStringList{"false"}, QMetaType::QStringList},
    };
    for (const auto& test : cases) {
        for (const bool typedValue : {false, true}) {
            SCOPED_TRACE(std::string(test.name) + (typedValue ? " true" : " false"));
            const QString text = typedValue ? QStringLiteral("true") : QStringLiteral("false");
            const QStringList keys = {"automaticallyChecksForUpdates", "SecondLaunchFlag"};
            for (const QString& key : keys) {
                // Bytes and lists go through QSettings directly. A typed Boolean needs the file
                // edit below, done once for both keys.
                if (test.storedType == QMetaType::QByteArray)
                    storeRaw(key, text.toLatin1());
                else if (test.storedType == QMetaType::QStringList)
                    storeRaw(key, QStringList{text});
            }
            if (test.storedType == QMetaType::Bool)
                storeTypedBoolean(keys, typedValue);
            for (const QString& key : keys) {
                // ASSERT ends the case if the store did not keep the intended type, since the
                // checks below would then be testing text instead.
                ASSERT_EQ(storedType(key), test.storedType);
                EXPECT_EQ(UpdaterEngine::LoadPrefValue(key), QString());
            }
            // Either key holding a typed false or a typed true leaves the check on and the flag
            // off.
            EXPECT_TRUE(UpdaterEngine::automaticallyCheckForUpdates());
            EXPECT_FALSE(UpdaterEngine::SecondLaunchFlag());

            // Writing through the engine replaces the typed value with text, so the flag now reads
            // back as the value written.
            UpdaterEngine::setSecondLaunchFlag(typedValue);
            EXPECT_EQ(storedType(QStringLiteral("SecondLaunchFlag")), QMetaType::QString);
            EXPECT_EQ(UpdaterEngine::SecondLaunchFlag(), typedValue);
        }
    }
}

TEST_F(UpdatePreferences, TheLastOfferedVersionKeepsItsTextExactly) {
    // Spaces at both ends, commas, equals signs, quotes, semicolons and the hash sign are special
    // in INI text. The empty text is checked too.
    for (const QString& version : {QStringLiteral("2.1"), QStringLiteral(" 2.1 beta, rc=2 "),
                                   QStringLiteral("\"3\";#x"), QString()}) {
        UpdaterEngine::setLastUpdateVersion(version);
        // A separate QSettings reads the same store, so the check covers what reached the file and
        // not only what the engine answers.
        const QSettings reread(QSettings::IniFormat, QSettings::UserScope,
                               QStringLiteral("Varnlow Software"), QStringLiteral("Bopplet"));
        EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), version);
        EXPECT_EQ(reread.value(QStringLiteral("LastUpdateVersion")).toString(), version);
    }
}
