#include "framework/TextOutputStream.h"

#include "framework/FolderItem.h"
#include "support/Fixtures.h"
#include "support/QtPrinting.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <csignal>

using framework::FolderItem;
using framework::TextOutputStream;
using testing_support::readBytes;

namespace {

// Set in a child process that is to die as a write puts its new file in place.
std::atomic<bool> g_killAtRename = false;

} // namespace

// Stands in for the C library's rename() in this program, so that a death test dies at the one
// moment of a write that nothing else can stop it at.
extern "C" int rename(const char* from, const char* to) noexcept {
    if (g_killAtRename)
        std::raise(SIGKILL);
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}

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

TEST(TextOutputStream, AWriteKilledAsItPutsItsFileInPlaceLeavesOneFileThatTheNextWriteTakesOver) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const QTemporaryDir folder;
    const FolderItem file(folder.filePath(QStringLiteral("VLS.pref")));
    ASSERT_TRUE(testing_support::writeBytes(file.path(), "old\n"));
    const auto entries = [&] {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    for (int kill = 1; kill <= 3; ++kill) {
        EXPECT_EXIT(
            {
                framework::Handle<TextOutputStream> stream = TextOutputStream::create(file);
                stream->writeLine("killed " + QByteArray::number(kill));
                g_killAtRename = true;
                stream->close();
            },
            ::testing::KilledBySignal(SIGKILL), "");
        EXPECT_EQ(readBytes(file.path()), QByteArray("old\n")) << kill;
        EXPECT_LE(entries().size(), 2) << kill << ": " << entries().join(u' ').toStdString();
    }
    framework::Handle<TextOutputStream> stream = TextOutputStream::create(file);
    stream->writeLine("new");
    ASSERT_TRUE(stream->close());
    EXPECT_EQ(readBytes(file.path()), QByteArray("new\n"));
    EXPECT_EQ(entries(), QStringList{"VLS.pref"});
}

TEST(TextOutputStream, ASecondStreamForTheSameFileIsRefusedWhileTheFirstWrites) {
    const QTemporaryDir folder;
    const FolderItem file(folder.filePath(QStringLiteral("settings")));
    framework::Handle<TextOutputStream> first = TextOutputStream::create(file);
    ASSERT_FALSE(first.isNil());
    first->writeLine("first");
    EXPECT_TRUE(TextOutputStream::create(file).isNil());
    ASSERT_TRUE(first->close());
    framework::Handle<TextOutputStream> second = TextOutputStream::create(file);
    ASSERT_FALSE(second.isNil());
    second->writeLine("second");
    ASSERT_TRUE(second->close());
    EXPECT_EQ(readBytes(file.path()), QByteArray("second\n"));
}
