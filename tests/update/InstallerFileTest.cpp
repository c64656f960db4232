#include "update/InstallerFile.h"

#include "support/FileSizeLimit.h"
#include "support/QtPrinting.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using update::InstallerFile;

namespace {

QStringList installerFiles() {
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral("install*.exe")}, QDir::AllEntries | QDir::System | QDir::Hidden,
                   QDir::Name);
}

} // namespace

// Once the file could not be made or written, what still arrives is not taken, not even when the
// disc would hold it by then: no file is made or written, the failure stays as it was and nothing
// is handed over. discard() starts anew.
TEST(InstallerFile, AfterAFailureNothingMoreIsTakenUntilDiscard) {
    const QByteArray piece(64 * 1024, 'x');
    const QString temporaryFolder = QDir::tempPath();
    const struct {
        const char* what;
        std::function<void(InstallerFile&)> failFirstPiece;
    } cases[] = {
        {"a write that failed",
         [&piece](InstallerFile& file) {
             const testing_support::FileSizeLimit limit(piece.size() / 2);
             file.append(piece);
         }},
        {"a file that could not be made",
         [&piece, &temporaryFolder](InstallerFile& file) {
             ASSERT_TRUE(QDir(temporaryFolder).removeRecursively());
             file.append(piece);
             ASSERT_TRUE(QDir().mkpath(temporaryFolder));
         }},
    };
    for (const auto& [what, failFirstPiece] : cases) {
        InstallerFile file;
        failFirstPiece(file);
        ASSERT_TRUE(file.hasFailed()) << what;
        const QString failure = file.failure();
        file.append(piece);
        EXPECT_EQ(file.failure(), failure) << what;
        EXPECT_EQ(installerFiles(), QStringList()) << what;
        EXPECT_FALSE(file.take().has_value()) << what;

        file.discard();
        file.append(piece);
        const std::optional<framework::FolderItem> taken = file.take();
        ASSERT_TRUE(taken.has_value()) << what;
        QFile written(taken->path());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << what;
        EXPECT_EQ(written.readAll(), piece) << what;
        ASSERT_TRUE(written.remove()) << what;
    }
}
