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

using testing_support::writePng;
using testing_support::writeWave;

namespace {

// The program as if installed in a folder of the test's own, with an empty "Resources".
// The catalogue keeps what it loaded for the whole process, and every test runs in a process
// of its own.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(m_root.path()).mkpath(QStringLiteral("Bopplet/bin"));
        QDir(m_root.path()).mkpath(QStringLiteral("Bopplet/Resources"));
        framework::SpecialFolder::setExecutablePath(
            m_root.filePath(QStringLiteral("Bopplet/bin/Bopplet")));
    }
    void TearDown() override {
        catalogue::release();
        framework::SpecialFolder::setExecutablePath({});
    }
    QString resource(const QString& file) const {
        return m_root.filePath(QStringLiteral("Bopplet/Resources/") + file);
    }

    QTemporaryDir m_root;
};

const std::vector<std::pair<catalogue::SoundItem, const char*>> allSounds = {
    {catalogue::Bleenk, "Bleenk.wav"},
    {catalogue::Bluup, "Bluup.wav"},
    {catalogue::Boingity, "Boingity.wav"},
    {catalogue::Boink, "Boink.wav"},
    {catalogue::Dingdingding, "Dingdingding.wav"},
    {catalogue::Floop, "Floop.wav"},
    {catalogue::Fudd, "Fudd.wav"},
    {catalogue::Moof, "Moof.wav"},
    {catalogue::OscarWow, "OscarWow.wav"},
    {catalogue::TinkTonk, "TinkTonk.wav"},
    {catalogue::Tok, "Tok.wav"},
    {catalogue::AlienSound, "AlienSound.wav"},
    {catalogue::Bird1Sound, "Bird1Sound.wav"},
    {catalogue::Bird2Sound, "Bird2Sound.wav"},
    {catalogue::Bird3Sound, "Bird3Sound.wav"},
    {catalogue::Bird4Sound, "Bird4Sound.wav"},
    {catalogue::Bird5Sound, "Bird5Sound.wav"},
    {catalogue::BoppletSound, "BoppletSound.wav"},
    {catalogue::ClockSound, "ClockSound.wav"},
    {catalogue::CowSound, "CowSound.wav"},
    {catalogue::CrowSound, "CrowSound.wav"},
    {catalogue::Dog1Sound, "Dog1Sound.wav"},
    {catalogue::Dog2Sound, "Dog2Sound.wav"},
    {catalogue::DrumSound, "DrumSound.wav"},
    {catalogue::FrogSound, "FrogSound.wav"},
    {catalogue::GongSound, "GongSound.wav"},
    {catalogue::HonkSound, "HonkSound.wav"},
    {catalogue::KittenSound, "KittenSound.wav"},
    {catalogue::Lamb2Sound, "Lamb2Sound.wav"},
    {catalogue::LambSound, "LambSound.wav"},
    {catalogue::QuackQuackSound, "QuackQuackSound.wav"},
    {catalogue::WhistleSound, "WhistleSound.wav"},
    {catalogue::GoodByeSound, "GoodByeSound.wav"},
};

const std::vector<std::pair<catalogue::PictureItem, const char*>> allPictures = {
    {catalogue::Alien, "Alien.png"},
    {catalogue::Bird1, "Bird1.png"},
    {catalogue::Bird2, "Bird2.png"},
    {catalogue::Bird3, "Bird3.png"},
    {catalogue::Bird4, "Bird4.png"},
    {catalogue::Bird5, "Bird5.png"},
    {catalogue::Clock, "Clock.png"},
    {catalogue::Cow, "Cow.png"},
    {catalogue::Crow, "Crow.png"},
    {catalogue::Dog1, "Dog1.png"},
    {catalogue::Dog2, "Dog2.png"},
    {catalogue::Drum, "Drum.png"},
    {catalogue::Frog, "Frog.png"},
    {catalogue::Gong, "Gong.png"},
    {catalogue::Honk, "Honk.png"},
    {catalogue::Kitten, "Kitten.png"},
    {catalogue::Lamb, "Lamb.png"},
    {catalogue::Lamb2, "Lamb2.png"},
    {catalogue::QuackQuack, "QuackQuack.png"},
    {catalogue::Surfer, "Surfer.png"},
    {catalogue::Whistle, "Whistle.png"},
    {catalogue::Bopplet200, "Bopplet200.png"},
};

} // namespace

TEST_F(CatalogueTest, EveryItemLoadsItsOwnFileAndHandsOutTheSameObjectEachTime) {
    ASSERT_EQ(allSounds.size(), 33u);
    ASSERT_EQ(allPictures.size(), 22u);
    std::set<const void*> seen;
    // Only the item's own file is there while it loads, so an item that read another's file
    // would come back nil.
    for (const auto& [sound, file] : allSounds) {
        ASSERT_TRUE(writeWave(resource(QLatin1String(file)), 50));
        const framework::Ref<framework::Sound> first = sound();
        QFile::remove(resource(QLatin1String(file)));
        ASSERT_FALSE(first.isNil()) << file;
        EXPECT_EQ(sound(), first) << file;
        EXPECT_TRUE(seen.insert(first.get()).second) << file;
    }
    for (const auto& [picture, file] : allPictures) {
        ASSERT_TRUE(writePng(resource(QLatin1String(file))));
        const framework::Ref<framework::Picture> first = picture();
        QFile::remove(resource(QLatin1String(file)));
        ASSERT_FALSE(first.isNil()) << file;
        EXPECT_EQ(picture(), first) << file;
        EXPECT_TRUE(seen.insert(first.get()).second) << file;
    }
}

TEST_F(CatalogueTest, ASoundIsTriedOnceWhileAPictureIsTriedUntilItLoads) {
    EXPECT_TRUE(catalogue::Floop().isNil());
    EXPECT_TRUE(catalogue::Cow().isNil());
    ASSERT_TRUE(writeWave(resource(QStringLiteral("Floop.wav"))));
    ASSERT_TRUE(writePng(resource(QStringLiteral("Cow.png"))));

    EXPECT_TRUE(catalogue::Floop().isNil());
    const framework::Ref<framework::Picture> cow = catalogue::Cow();
    ASSERT_FALSE(cow.isNil());
    QFile::remove(resource(QStringLiteral("Cow.png")));
    EXPECT_EQ(catalogue::Cow(), cow);
    EXPECT_THROW(catalogue::Floop()->play(), framework::NilObjectException);
}

TEST_F(CatalogueTest, WithoutTheProgramsFoldersTheFailurePassesToTheCaller) {
    framework::SpecialFolder::setExecutablePath(QStringLiteral("/Bopplet"));
    EXPECT_THROW(catalogue::Boink(), framework::NilObjectException);
    EXPECT_THROW(catalogue::Frog(), framework::NilObjectException);

    SetUp();
    ASSERT_TRUE(writeWave(resource(QStringLiteral("Boink.wav"))));
    ASSERT_TRUE(writePng(resource(QStringLiteral("Frog.png"))));
    EXPECT_TRUE(catalogue::Boink().isNil());
    EXPECT_FALSE(catalogue::Frog().isNil());
}

TEST_F(CatalogueTest, TheGoodbyeSoundPlaysAsOneObjectUntilReleased) {
    ASSERT_TRUE(writeWave(resource(QStringLiteral("GoodByeSound.wav")), 2000));
    catalogue::GoodByeSound()->play();
    EXPECT_TRUE(catalogue::GoodByeSound()->isPlaying());
    catalogue::release();
    EXPECT_TRUE(catalogue::GoodByeSound().isNil());
}
