#include "framework/TextInputStream.h"

#include "framework/FolderItem.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using framework::FolderItem;
using framework::TextInputStream;

namespace {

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
