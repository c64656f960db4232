/*
 * Tests the catalogue that loads each sound and picture by name from Resources beside the
 * executable and then hands out the same cached object. The fixture builds Bopplet/bin and
 * Bopplet/Resources in a temporary folder and points the special folder at the executable there;
 * resource() gives a file's path inside that Resources. The tests show that a failed sound stays
 * nil while a failed picture is retried, that missing program folders throw, and that release
 * clears the cache while handles held elsewhere keep their objects.
 */
#include "services/Catalogue.h"

#include "framework/Exceptions.h"
#include "framework/Picture.h"
#include "framework/Sound.h"
#include "framework/SpecialFolder.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <vector>

using catalogue::allPictures;
using catalogue::allSounds;
using testing_support::writePng;
using testing_support::writeWave;

namespace {

// The program as if installed in a folder of the test's own, with an empty "Resources".
// The catalogue keeps what it loaded until the test ends.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(m_root.path()).mkpath(QStringLiteral("Bopplet/bin"));
        QDir(m_root.path()).mkpath(QStringLiteral("Bopplet/Resources"));
        framework::SpecialFolder::setExecutablePath(
            m_root.filePath(QStringLiteral("Bopplet/bin/Bopplet")));
    }
    QString resource(const QString& file) const {
        return m_root.filePath(QStringLiteral("Bopplet/Resources/") + file);
    }

    QTemporaryDir m_root;
};

} // namespace

TEST_F(CatalogueTest, EveryItemLoadsItsOwnFileAndHandsOutTheSameObjectEachTime) {
    ASSERT_EQ(allSounds.size(), 33u);
    ASSERT_EQ(allPictures.size(), 22u);
    // Holds every object address, so two items that handed out the same object would fail the
    // insert.
    std::set<const void*> seen;
    // Only the item's own file is there while it loads, so an item that read another's file
    // would come back nil.
    for (const catalogue::SoundItem& sound : allSounds) {
        const QString file = QString::fromUtf8(sound.name()) + QStringLiteral(".wav");
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(writeWave(resource(file), 50));
        const framework::SharedHandle<framework::Sound> first = sound();
        // The file is removed right after loading, so the second call can only succeed from the
        // cache.
        QFile::remove(resource(file));
        ASSERT_FALSE(first.isNil());
        EXPECT_EQ(sound(), first);
        EXPECT_TRUE(seen.insert(first.get()).second);
    }
    for (const catalogue::PictureItem& picture : allPictures) {
        const QString file = QString::fromUtf8(picture.name()) + QStringLiteral(".png");
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(writePng(resource(file)));
        const framework::SharedHandle<framework::Picture> first = picture();
        QFile::remove(resource(file));
        ASSERT_FALSE(first.isNil());
        EXPECT_EQ(picture(), first);
        EXPECT_TRUE(seen.insert(first.get()).second);
    }
}

TEST_F(CatalogueTest, ASoundIsTriedOnceWhileAPictureIsTriedUntilItLoads) {
    EXPECT_TRUE(catalogue::Floop().isNil());
    EXPECT_TRUE(catalogue::Cow().isNil());
    ASSERT_TRUE(writeWave(resource(QStringLiteral("Floop.wav"))));
    ASSERT_TRUE(writePng(resource(QStringLiteral("Cow.png"))));

    // Floop stays nil even though its file now exists, while Cow loads on this second try.
    EXPECT_TRUE(catalogue::Floop().isNil());
    const framework::SharedHandle<framework::Picture> cow = catalogue::Cow();
    ASSERT_FALSE(cow.isNil());
    QFile::remove(resource(QStringLiteral("Cow.png")));
    // Cow's file is gone, so the same object must come from the cache.
    EXPECT_EQ(catalogue::Cow(), cow);
    // Calling through a nil handle throws NilObjectException.
    EXPECT_THROW(catalogue::Floop()->play(), framework::NilObjectException);
}

TEST_F(CatalogueTest, WithoutTheProgramsFoldersTheFailurePassesToTheCaller) {
    // No bin or Resources folder sits beside this path, so loading throws instead of giving nil.
    framework::SpecialFolder::setExecutablePath(QStringLiteral("/Bopplet"));
    EXPECT_THROW(catalogue::Boink(), framework::NilObjectException);
    EXPECT_THROW(catalogue::Frog(), framework::NilObjectException);

    // Builds the folders again and restores the path; the earlier throwing attempt still counts as
    // Boink's one try, so it stays nil while Frog loads.
    SetUp();
    ASSERT_TRUE(writeWave(resource(QStringLiteral("Boink.wav"))));
    ASSERT_TRUE(writePng(resource(QStringLiteral("Frog.png"))));
    EXPECT_TRUE(catalogue::Boink().isNil());
    EXPECT_FALSE(catalogue::Frog().isNil());
}

TEST_F(CatalogueTest, TheGoodbyeSoundPlaysAsOneObjectUntilReleased) {
    // The 2000 makes the sound long enough that it is still playing on the next line.
    ASSERT_TRUE(writeWave(resource(QStringLiteral("GoodByeSound.wav")), 2000));
    catalogue::GoodByeSound()->play();
    EXPECT_TRUE(catalogue::GoodByeSound()->isPlaying());
    catalogue::release();
    // After release the item gives nil even though its file is still there.
    EXPECT_TRUE(catalogue::GoodByeSound().isNil());
}

TEST_F(CatalogueTest, ASoundThatAWindowKeepsOutlivesTheCataloguesRelease) {
    ASSERT_TRUE(writeWave(resource(QStringLiteral("AlienSound.wav")), 2000));
    const framework::SharedHandle<framework::Sound> kept = catalogue::AlienSound();
    kept->play();
    // kept holds its own share of the object, so release does not stop it playing.
    catalogue::release();
    EXPECT_TRUE(catalogue::AlienSound().isNil());
    EXPECT_TRUE(kept->isPlaying());
    kept->stop();
    EXPECT_FALSE(kept->isPlaying());
}
