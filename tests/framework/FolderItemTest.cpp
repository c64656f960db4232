/*
 * Checks FolderItem as a path-based handle on a file-system entry. It covers children and parents
 * of paths that may not exist, one-based listing in name order that includes hidden entries and
 * links without resolving them, and removal that leaves a link's target. It also covers a locked
 * flag tied to the owner write bit, 64-bit lengths, creating folders, copying files, spellings
 * with trailing slashes, and copyFileOver replacing a target all at once or not at all. Each test
 * works in its own temporary folder.
 */
#include "framework/FolderItem.h"

#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using framework::FolderItem;
using testing_support::readBytes;
using testing_support::writeBytes;

namespace {

class FolderItemTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(m_root.path()).filePath(name); }
    FolderItem root() const { return FolderItem(m_root.path()); }

    QTemporaryDir m_root;
};

} // namespace

TEST_F(FolderItemTest, AChildIsGivenAlsoWhenItDoesNotExistAndTheRootHasNoParent) {
    const FolderItem missing = root().child(QStringLiteral("missing"));
    EXPECT_EQ(missing.path(), path(QStringLiteral("missing")));
    EXPECT_FALSE(missing.exists());
    // A child that does not exist still has a parent, found from its path alone.
    EXPECT_EQ(missing.parent()->path(), m_root.path());
    // "/" has no parent, while "/usr" has "/" as its parent.
    EXPECT_TRUE(FolderItem(QStringLiteral("/")).parent().isNil());
    EXPECT_EQ(FolderItem(QStringLiteral("/usr")).parent()->path(), QStringLiteral("/"));
}

TEST_F(FolderItemTest, ItemsAreCountedFromOneInNameOrderWithoutResolvingLinks) {
    ASSERT_TRUE(writeBytes(path(QStringLiteral("b.txt")), "b"));
    ASSERT_TRUE(writeBytes(path(QStringLiteral(".hidden")), "h"));
    ASSERT_TRUE(QDir(m_root.path()).mkdir(QStringLiteral("c-folder")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("c-folder")), path(QStringLiteral("d-link"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere")), path(QStringLiteral("e-dangling"))));

    // The count of 5 includes the hidden file and both links, even the dangling one.
    ASSERT_EQ(root().count(), 5);
    // ".hidden" sorts first because '.' comes before letters in this name order.
    const QStringList expected = {".hidden", "b.txt", "c-folder", "d-link", "e-dangling"};
    for (int position = 1; position <= 5; ++position)
        EXPECT_EQ(root().item(position)->name(), expected[position - 1]);
    // Only positions 1 through count give an item; 0, 6 and -1 give nil.
    for (const int outside : {0, 6, -1})
        EXPECT_TRUE(root().item(outside).isNil()) << outside;

    const FolderItem link = *root().item(4);
    EXPECT_TRUE(link.isAlias());
    // A link to a folder reports being a folder, yet its path stays the link's own path.
    EXPECT_TRUE(link.isDirectory());
    EXPECT_EQ(link.path(), path(QStringLiteral("d-link")));
    const FolderItem dangling = *root().item(5);
    EXPECT_TRUE(dangling.exists());
    // A dangling link exists as an entry but cannot be read.
    EXPECT_FALSE(dangling.isReadable());
    // A file holds no items, so its count is 0.
    EXPECT_EQ(FolderItem(path(QStringLiteral("b.txt"))).count(), 0);
}

TEST_F(FolderItemTest, RemovingALinkLeavesWhatItPointsTo) {
    ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("target")));
    ASSERT_TRUE(writeBytes(path(QStringLiteral("target/kept.txt")), "kept"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("target")), path(QStringLiteral("folder-link"))));
    ASSERT_TRUE(
        QFile::link(path(QStringLiteral("target/kept.txt")), path(QStringLiteral("file-link"))));

    EXPECT_TRUE(FolderItem(path(QStringLiteral("folder-link"))).remove());
    EXPECT_TRUE(FolderItem(path(QStringLiteral("file-link"))).remove());
    EXPECT_FALSE(FolderItem(path(QStringLiteral("folder-link"))).exists());
    EXPECT_EQ(readBytes(path(QStringLiteral("target/kept.txt"))), QByteArray("kept"));
    // A folder goes only when it is empty.
    EXPECT_FALSE(FolderItem(path(QStringLiteral("target"))).remove());
}

TEST_F(FolderItemTest, TheLockedFlagIsTheOwnerWriteBitAndALinkNeverPassesItOn) {
    const FolderItem file(path(QStringLiteral("file.txt")));
    ASSERT_TRUE(writeBytes(file.path(), "x"));
    EXPECT_FALSE(file.isLocked());
    file.setLocked(true);
    EXPECT_TRUE(file.isLocked());
    EXPECT_FALSE(QFile::permissions(file.path()) & QFileDevice::WriteOwner);

    const FolderItem link(path(QStringLiteral("link")));
    ASSERT_TRUE(QFile::link(file.path(), link.path()));
    // A link never reports its target as locked, and unlocking through the link leaves the target
    // locked.
    EXPECT_FALSE(link.isLocked());
    link.setLocked(false);
    EXPECT_TRUE(file.isLocked());

    file.setLocked(false);
    EXPECT_FALSE(file.isLocked());
    EXPECT_TRUE(QFile::permissions(file.path()) & QFileDevice::WriteOwner);
}

TEST_F(FolderItemTest, TheLengthOfAFileBeyondFourGigabytesKeepsAllItsBits) {
    // 5 GiB plus 7 bytes is 5368709127, which needs more than 32 bits. resize makes a sparse file,
    // so no data is actually written.
    constexpr std::uint64_t length = (std::uint64_t{5} << 30) + 7;
    QFile sparse(path(QStringLiteral("large")));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(static_cast<qint64>(length)));
    sparse.close();
    EXPECT_EQ(FolderItem(sparse.fileName()).length(), length);
    EXPECT_EQ(root().child(QStringLiteral("missing")).length(), 0u);
}

TEST_F(FolderItemTest, CreatesAFolderAndCopiesAFileIntoItUnderItsOwnName) {
    const FolderItem folder = root().child(QStringLiteral("new"));
    EXPECT_TRUE(folder.createAsFolder());
    EXPECT_TRUE(folder.isDirectory());
    // Creating an existing folder again fails.
    EXPECT_FALSE(folder.createAsFolder());

    const FolderItem file(path(QStringLiteral("data.bin")));
    ASSERT_TRUE(writeBytes(file.path(), QByteArray("\x00\x01\xff", 3)));
    EXPECT_TRUE(file.copyFileTo(folder));
    EXPECT_EQ(readBytes(folder.child(QStringLiteral("data.bin")).path()),
              QByteArray("\x00\x01\xff", 3));
    // A second copy fails because data.bin is already in the folder.
    EXPECT_FALSE(file.copyFileTo(folder));
}

TEST_F(FolderItemTest, APathWithATrailingSlashNamesTheItemItself) {
    ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("target")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("target")), path(QStringLiteral("link"))));
    for (const QString& spelling :
         {QStringLiteral("link/"), QStringLiteral("link/."), QStringLiteral("./link//")}) {
        // All three spellings name the link itself rather than its target: it is an alias, its
        // name is "link" and its parent is the temporary folder.
        const FolderItem link(path(spelling));
        EXPECT_TRUE(link.isAlias()) << spelling.toStdString();
        EXPECT_EQ(link.name(), QStringLiteral("link")) << spelling.toStdString();
        EXPECT_EQ(link.parent()->path(), m_root.path()) << spelling.toStdString();
    }
}

TEST_F(FolderItemTest, CopyingOverAFileReplacesItInOneStepOrLeavesItAsItWas) {
    const FolderItem source(path(QStringLiteral("source.bin")));
    ASSERT_TRUE(writeBytes(source.path(), QByteArray("new\x00content", 11)));
    source.setLocked(true);
    const FolderItem target(path(QStringLiteral("target.bin")));
    ASSERT_TRUE(writeBytes(target.path(), "old"));
    EXPECT_TRUE(source.copyFileOver(target));
    EXPECT_EQ(readBytes(target.path()), QByteArray("new\x00content", 11));
    // The source was locked, and the replaced target comes out locked as well.
    EXPECT_TRUE(target.isLocked());

    // A link in the target's place is replaced; what it points to stays as it was.
    const FolderItem kept(path(QStringLiteral("kept.bin")));
    ASSERT_TRUE(writeBytes(kept.path(), "kept"));
    const FolderItem link(path(QStringLiteral("link.bin")));
    ASSERT_TRUE(QFile::link(kept.path(), link.path()));
    EXPECT_TRUE(source.copyFileOver(link));
    EXPECT_FALSE(link.isAlias());
    EXPECT_EQ(readBytes(link.path()), QByteArray("new\x00content", 11));
    EXPECT_EQ(readBytes(kept.path()), QByteArray("kept"));

    // A missing file, a folder and a dangling link each fail as sources and leave "kept"
    // untouched. The link is made on the first pass, and later passes ignore the failed attempt to
    // make it again.
    for (const FolderItem& unreadable :
         {root().child(QStringLiteral("missing")), root(), FolderItem(path("link-to-nowhere"))}) {
        QFile::link(path(QStringLiteral("nowhere")), path(QStringLiteral("link-to-nowhere")));
        EXPECT_FALSE(unreadable.copyFileOver(kept)) << unreadable.path().toStdString();
        EXPECT_EQ(readBytes(kept.path()), QByteArray("kept"));
    }
    // Only these five names remain, so neither the successful copies nor the failed ones left a
    // temporary file behind.
    const QStringList left =
        QDir(m_root.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_EQ(left,
              (QStringList{"kept.bin", "link-to-nowhere", "link.bin", "source.bin", "target.bin"}));
}
