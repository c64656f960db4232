/*
 * Tests that TextInputStream reads files as lines of raw bytes. readLine splits only at line feeds
 * and keeps every other byte, open gives a nil handle for a folder or a missing file, and
 * readBoundedLine skips lines longer than its limit. Each case writes its bytes to one temporary
 * file and reads it until atEnd.
 */
#include "framework/TextInputStream.h"

#include "framework/FolderItem.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using framework::FolderItem;
using framework::TextInputStream;

namespace {

// Opens the file and collects readLine results until atEnd.
std::vector<QByteArray> readAll(const QString& path) {
    std::vector<QByteArray> lines;
    framework::Handle<TextInputStream> stream = TextInputStream::open(FolderItem(path));
    while (!stream->atEnd())
        lines.push_back(stream->readLine());
    return lines;
}

} // namespace

TEST(TextInputStream, ReadsLinesAsRawBytesSplitOnlyAtLineFeeds) {
    const QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("lines"));
    const struct {
        QByteArray content;
        std::vector<QByteArray> lines;
    } cases[] = {
        {"", {}},
        {"one\ntwo\n", {"one", "two"}},
        {"no final line feed", {"no final line feed"}},
        {"\n\n", {"", ""}},
        {"carriage\r\nreturn\r", {"carriage\r", "return\r"}},
        {QByteArray("\x00\xff\xfe\x80\n", 5), {QByteArray("\x00\xff\xfe\x80", 4)}},
    };
    // An empty file gives no lines, a final line feed adds no empty line, and carriage returns,
    // NUL and high bytes all stay in the line.
    for (const auto& [content, lines] : cases) {
        ASSERT_TRUE(testing_support::writeBytes(path, content));
        EXPECT_EQ(readAll(path), lines) << content.toHex().constData();
    }
}

TEST(TextInputStream, AMissingFileOrAFolderGivesNoStream) {
    const QTemporaryDir folder;
    EXPECT_TRUE(TextInputStream::open(FolderItem(folder.path())).isNil());
    EXPECT_TRUE(TextInputStream::open(FolderItem(folder.filePath(QStringLiteral("none")))).isNil());
}

TEST(TextInputStream, ABoundedReadSkipsALongerLineWholeAndGoesOnAfterIt) {
    const QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("lines"));
    const QByteArray longLine(200000, 'x');
    const struct {
        QByteArray content;
        std::vector<std::optional<QByteArray>> lines;
    } cases[] = {
        {"abcd\nabcde\nab", {"abcd", std::nullopt, "ab"}},
        {"abcd", {"abcd"}},
        {"abcde", {std::nullopt}},
        {longLine + "\nnext\n" + longLine, {std::nullopt, "next", std::nullopt}},
        {"\n\n", {"", ""}},
    };
    for (const auto& [content, lines] : cases) {
        ASSERT_TRUE(testing_support::writeBytes(path, content));
        framework::Handle<TextInputStream> stream = TextInputStream::open(FolderItem(path));
        std::vector<std::optional<QByteArray>> read;
        while (!stream->atEnd())
            read.push_back(stream->readBoundedLine(4));
        EXPECT_EQ(read, lines) << content.left(20).constData();
        // Once at the end, a further bounded read gives an empty array rather than nullopt.
        EXPECT_EQ(stream->readBoundedLine(4), QByteArray());
    }
}
