/*
 * Checks launchFile on a POSIX system. It makes the file executable for its owner alone, starts it
 * with no arguments in a new session and returns 0. When nothing starts, it returns the system's
 * errno: ENOEXEC for contents that cannot run, ENOENT for a missing file, and EACCES for a link or
 * a folder. It never follows a link to change the rights of the link's target.
 */
#include "framework/FileLauncher.h"

#include "framework/FolderItem.h"
#include "support/Fixtures.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

using framework::FolderItem;
using framework::launchFile;
using testing_support::readBytes;
using testing_support::waitFor;
using testing_support::writeBytes;

namespace {

class FileLauncherTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(m_root.path()).filePath(name); }

    QTemporaryDir m_root;
};

} // namespace

TEST_F(FileLauncherTest, StartsTheProgramInItsOwnSessionWithNoArgumentsAndOwnerOnlyRights) {
    const QString marker = path(QStringLiteral("marker"));
    const QString script = path(QStringLiteral("install.exe"));
    // The number of arguments and the session of the started program.
    ASSERT_TRUE(writeBytes(script, "#!/bin/sh\necho \"$# $(cut -d' ' -f6 /proc/$$/stat)\" > '" +
                                       QFile::encodeName(marker) + ".part' && mv '" +
                                       QFile::encodeName(marker) + ".part' '" +
                                       QFile::encodeName(marker) + "'\n"));
    // The script starts with read bits for group and others and no execute bits. The check below
    // shows both are replaced by owner-only read, write and execute.
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(launchFile(FolderItem(script)), 0);
    EXPECT_EQ(QFile::permissions(script), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(marker); }, 5000));
    const QList<QByteArray> seen = readBytes(marker).trimmed().split(' ');
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], QByteArray("0"));
    // A session different from the test's own shows that the program was started in a new session.
    EXPECT_NE(seen[1].toLong(), long(::getsid(0)));
}

TEST_F(FileLauncherTest, AnswersTheSystemsErrorNumberWhenNothingStarts) {
    ASSERT_TRUE(writeBytes(path(QStringLiteral("not-a-program")), "MZ\x90\x00 no program here"));
    ASSERT_TRUE(writeBytes(path(QStringLiteral("target")), "#!/bin/sh\nexit 0\n"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("target")), path(QStringLiteral("link"))));
    ASSERT_TRUE(QDir(m_root.path()).mkdir(QStringLiteral("folder")));
    const struct {
        const char* name;
        int error;
    } cases[] = {
        {"not-a-program", ENOEXEC},
        {"missing", ENOENT},
        {"link", EACCES},
        {"folder", EACCES},
    };
    for (const auto& test : cases)
        EXPECT_EQ(launchFile(FolderItem(path(QString::fromLatin1(test.name)))), test.error)
            << test.name;
    // The link was not followed to make its target executable.
    EXPECT_FALSE(QFile::permissions(path(QStringLiteral("target"))) & QFile::ExeOwner);
}
