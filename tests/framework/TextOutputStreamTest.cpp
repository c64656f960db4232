#include "framework/TextOutputStream.h"

#include "framework/FolderItem.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using framework::FolderItem;
using framework::TextOutputStream;
using testing_support::readBytes;

TEST(TextOutputStream, WritesEveryByteOfEveryLineFollowedByALineFeed) {
    const QTemporaryDir folder;
    const FolderItem file(folder.filePath(QStringLiteral("out")));
    framework::Handle<TextOutputStream> stream = TextOutputStream::create(file);
    for (const QByteArray& line : {QByteArray("plain"), QByteArray(), QByteArray("\x00\r\xff", 3)})
        stream->writeLine(line);
    ASSERT_TRUE(stream->close());
    EXPECT_EQ(readBytes(file.path()), QByteArray("plain\n\n\x00\r\xff\n", 11));
}

TEST(TextOutputStream, TheOldFileStaysUntilTheNewOneIsClosed) {
    const QTemporaryDir folder;
    const FolderItem file(folder.filePath(QStringLiteral("settings")));
    ASSERT_TRUE(testing_support::writeBytes(file.path(), "old\n"));
    {
        framework::Handle<TextOutputStream> abandoned = TextOutputStream::create(file);
        abandoned->writeLine("new");
        EXPECT_EQ(readBytes(file.path()), QByteArray("old\n"));
    }
    EXPECT_EQ(readBytes(file.path()), QByteArray("old\n"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"settings"});

    framework::Handle<TextOutputStream> stream = TextOutputStream::create(file);
    stream->writeLine("new");
    ASSERT_TRUE(stream->close());
    EXPECT_EQ(readBytes(file.path()), QByteArray("new\n"));
}

TEST(TextOutputStream, AFolderThatDoesNotExistGivesNoStream) {
    const QTemporaryDir folder;
    EXPECT_TRUE(
        TextOutputStream::create(FolderItem(folder.filePath(QStringLiteral("none/file")))).isNil());
}
