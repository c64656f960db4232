/*
 * Checks that BinaryStream::create only ever makes a brand-new file, readable and writable by its
 * owner alone. It refuses an existing file, a folder, a link to a file, a dangling link and a path
 * whose parent is a file, and it leaves each of them as it was. Each test gets a fresh temporary
 * folder, and path() joins a name onto it.
 */
#include "framework/BinaryStream.h"

#include "framework/FolderItem.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using framework::BinaryStream;
using framework::FolderItem;
using testing_support::readBytes;
using testing_support::writeBytes;

namespace {

class BinaryStreamTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(m_root.path()).filePath(name); }

    QTemporaryDir m_root;
};

} // namespace

TEST_F(BinaryStreamTest, MakesANewFileThatOnlyItsOwnerMayReadAndWrite) {
    const FolderItem file(path(QStringLiteral("new.bin")));
    framework::Handle<BinaryStream> stream = BinaryStream::create(file);
    ASSERT_FALSE(stream.isNil());
    // A zero byte and 0xff go through unchanged, and an empty write still reports success.
    EXPECT_TRUE(stream->write(QByteArray("\x00\x01\xff", 3)));
    EXPECT_TRUE(stream->write(QByteArray()));
    EXPECT_TRUE(stream->close());
    // Once the stream is closed, both a write and a second close report failure.
    EXPECT_FALSE(stream->write("late"));
    EXPECT_FALSE(stream->close());
    EXPECT_EQ(readBytes(file.path()), QByteArray("\x00\x01\xff", 3));
    // The User flags repeat the Owner ones because the test process owns the file; no group or
    // other bits may be set.
    EXPECT_EQ(QFile::permissions(file.path()),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

TEST_F(BinaryStreamTest, NeverTakesANameThatIsTakenNorGoesThroughALink) {
    ASSERT_TRUE(writeBytes(path(QStringLiteral("file")), "kept"));
    ASSERT_TRUE(QDir(m_root.path()).mkdir(QStringLiteral("folder")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("file")), path(QStringLiteral("link-to-file"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere")), path(QStringLiteral("dangling"))));
    for (const char* name : {"file", "folder", "link-to-file", "dangling"}) {
        const FolderItem item(path(QString::fromLatin1(name)));
        EXPECT_TRUE(BinaryStream::create(item).isNil()) << name;
        EXPECT_TRUE(item.exists()) << name;
    }
    EXPECT_EQ(readBytes(path(QStringLiteral("file"))), QByteArray("kept"));
    // "nowhere" still not existing shows that create did not follow the dangling link to make its
    // target.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("nowhere"))));

    // A folder that cannot hold the file: the name is free, and still nothing is made.
    const FolderItem underAFile(path(QStringLiteral("file/new.bin")));
    // The parent "file" is a regular file, so the name is free but no folder can hold the new
    // file.
    EXPECT_TRUE(BinaryStream::create(underAFile).isNil());
    EXPECT_FALSE(underAFile.exists());
}
