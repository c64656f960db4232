/*
 * Tests how SpecialFolder finds the desktop, documents, application data, trash, executable and
 * resources folders from HOME, the XDG variables and a set executable path. The fixture saves
 * those variables before each test and restores them afterwards, and also clears the executable
 * path. Tests can therefore point the variables into a temporary root freely.
 */
#include "framework/SpecialFolder.h"

#include "framework/Exceptions.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using framework::SpecialFolder;

namespace {

// Points the user's folders somewhere else for one test and puts them back afterwards.
class SpecialFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            m_saved[name] = qgetenv(name);
    }
    void TearDown() override {
        for (const auto& [name, value] : m_saved)
            qputenv(name, value);
        SpecialFolder::setExecutablePath({});
    }
    QString path(const QString& name) const { return QDir(m_root.path()).filePath(name); }

    QTemporaryDir m_root;
    std::map<const char*, QByteArray> m_saved;
};

} // namespace

TEST_F(SpecialFolderTest, DesktopAndDocumentsFallBackToTheHomeFolderAndThenToNil) {
    QDir(m_root.path()).mkpath(QStringLiteral("home/Desktop"));
    qputenv("HOME", path(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toLocal8Bit());
    EXPECT_EQ(SpecialFolder::desktop()->path(), path(QStringLiteral("home/Desktop")));
    // No user-dirs.dirs exists yet under XDG_CONFIG_HOME, so documents falls back to the home
    // folder itself.
    EXPECT_EQ(SpecialFolder::documents()->path(), path(QStringLiteral("home")));

    QDir(m_root.path()).mkpath(QStringLiteral("config"));
    QDir(m_root.path()).mkpath(QStringLiteral("Papers"));
    // An XDG_DOCUMENTS_DIR line in config/user-dirs.dirs takes precedence over the home folder.
    ASSERT_TRUE(testing_support::writeBytes(
        path(QStringLiteral("config/user-dirs.dirs")),
        "XDG_DOCUMENTS_DIR=\"" + path(QStringLiteral("Papers")).toLocal8Bit() + "\"\n"));
    EXPECT_EQ(SpecialFolder::documents()->path(), path(QStringLiteral("Papers")));

    // With HOME pointing nowhere, desktop becomes nil, while documents still comes from the config
    // file.
    qputenv("HOME", path(QStringLiteral("no-such-home")).toLocal8Bit());
    EXPECT_TRUE(SpecialFolder::desktop().isNil());
    EXPECT_EQ(SpecialFolder::documents()->path(), path(QStringLiteral("Papers")));
}

TEST_F(SpecialFolderTest, ApplicationDataIsMadeWhenMissingAndTheTrashIsOnlyFound) {
    qputenv("XDG_DATA_HOME", path(QStringLiteral("new/data")).toLocal8Bit());
    // The trash path is only worked out: asking for it creates neither the trash nor any folder
    // above it.
    EXPECT_EQ(SpecialFolder::trash()->path(), path(QStringLiteral("new/data/Trash")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("new"))));
    EXPECT_EQ(SpecialFolder::applicationData()->path(), path(QStringLiteral("new/data")));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("new/data"))).isDir());
    EXPECT_EQ(SpecialFolder::trash()->path(), path(QStringLiteral("new/data/Trash")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("new/data/Trash"))));

    ASSERT_TRUE(testing_support::writeBytes(path(QStringLiteral("a-file")), "x"));
    // A data folder beneath a plain file cannot be created, so applicationData is nil.
    qputenv("XDG_DATA_HOME", path(QStringLiteral("a-file/data")).toLocal8Bit());
    EXPECT_TRUE(SpecialFolder::applicationData().isNil());
}

TEST_F(SpecialFolderTest, ResourcesLieBesideTheExecutablesFolder) {
    EXPECT_EQ(SpecialFolder::executableFile()->path(), QCoreApplication::applicationFilePath());
    // Resources is the sibling of the executable's folder: for root/Bopplet/bin/Bopplet that is
    // root/Bopplet/Resources.
    SpecialFolder::setExecutablePath(path(QStringLiteral("Bopplet/bin/Bopplet")));
    EXPECT_EQ(SpecialFolder::resources().path(), path(QStringLiteral("Bopplet/Resources")));
    // For /Bopplet the executable's folder is the root, which has no parent to hold Resources, so
    // resources throws.
    SpecialFolder::setExecutablePath(QStringLiteral("/Bopplet"));
    EXPECT_THROW(SpecialFolder::resources(), framework::NilObjectException);
}
