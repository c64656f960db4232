/*
 * Tests that sounds opened from wave files in a temporary folder play, report whether they are
 * playing and how long they last, stop by themselves, and reach the shared AudioMixer with their
 * pan. Each test opens its sounds through Sound::open and checks the handle for nil before use. It
 * then drives play, stop and setPan, and reads the results back from the sound or from the mixer's
 * peak levels. Further tests cover files that are missing, are not sounds, or are replaced or
 * emptied after opening, an audio driver that cannot be found, and signals raised once the audio
 * is open.
 */
#include "framework/Sound.h"

#include "framework/audio/AudioMixer.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "support/Fixtures.h"
#include "support/HeardSounds.h"
#include "support/QtPrinting.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

using framework::AudioMixer;
using framework::FolderItem;
using framework::Sound;
using testing_support::waitFor;

namespace {

// Gives each test a temporary folder for its wave files; QTemporaryDir removes the folder along
// with the fixture.
class SoundTest : public ::testing::Test {
protected:
    // Writes a tone of the given length to tone.wav and opens it. EXPECT_TRUE is used because
    // gtest's ASSERT macros only work in functions returning void. Because the name is fixed, a
    // second call overwrites the first file.
    framework::Handle<Sound> tone(int durationMs = 300) const {
        const QString path = m_folder.filePath(QStringLiteral("tone.wav"));
        EXPECT_TRUE(testing_support::writeWave(path, durationMs));
        return Sound::open(FolderItem(path));
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(SoundTest, PlaysReportsPlayingAndStops) {
    // Five seconds long, so the tone cannot end by itself before stop is checked.
    framework::Handle<Sound> sound = tone(5000);
    ASSERT_FALSE(sound.isNil());
    EXPECT_FALSE(sound->isPlaying());
    sound->play();
    EXPECT_TRUE(sound->isPlaying());
    sound->stop();
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(SoundTest, ASoundStopsPlayingByItselfAtItsEndAndKnowsItsLength) {
    // The mixer's own rate, read directly, and another one, which the mixer converts.
    for (const int sampleRate : {44100, 22050}) {
        const QString path = m_folder.filePath(QStringLiteral("tone%1.wav").arg(sampleRate));
        ASSERT_TRUE(testing_support::writeWave(path, 100, 16000, sampleRate));
        framework::Handle<Sound> sound = Sound::open(FolderItem(path));
        ASSERT_FALSE(sound.isNil());
        // The length may be 2 ms off either way, so anything from 98 to 102 passes for the 100 ms
        // tone.
        EXPECT_NEAR(sound->lengthMs(), 100, 2) << sampleRate;
        sound->play();
        EXPECT_TRUE(sound->isPlaying()) << sampleRate;
        EXPECT_TRUE(waitFor([&] { return !sound->isPlaying(); }, 3000)) << sampleRate;
    }
    EXPECT_NEAR(tone(2500)->lengthMs(), 2500, 2);
}

TEST_F(SoundTest, ThePanReachesTheMixedOutput) {
    framework::Handle<Sound> sound = tone(2000);
    const struct {
        int pan;
        bool leftHeard;
        bool rightHeard;
    } cases[] = {{-100, true, false}, {100, false, true}, {0, true, true}, {-250, true, false}};
    for (const auto& [pan, leftHeard, rightHeard] : cases) {
        sound->setPan(pan);
        sound->play();
        // Let the mixer mix past what it mixed before the pan applied, then listen afresh.
        ASSERT_TRUE(testing_support::waitForMixedSound(150));
        // Peaks are cleared only after the earlier mixing has passed, so the levels reflect the
        // current pan alone; a level above 1000 counts as heard.
        AudioMixer::resetPeakLevels();
        ASSERT_TRUE(waitFor([] {
            const AudioMixer::Levels levels = AudioMixer::peakLevels();
            return levels.left > 1000 || levels.right > 1000;
        }));
        // Both sides have had time to be heard.
        ASSERT_TRUE(testing_support::waitForMixedSound(100));
        const AudioMixer::Levels levels = AudioMixer::peakLevels();
        EXPECT_EQ(levels.left > 1000, leftHeard) << pan << ": " << levels.left;
        EXPECT_EQ(levels.right > 1000, rightHeard) << pan << ": " << levels.right;
        sound->stop();
    }
    EXPECT_EQ(sound->pan(), Sound::panLeft);
}

TEST_F(SoundTest, AMissingFileOrOneThatIsNoSoundGivesNoObject) {
    const QString text = m_folder.filePath(QStringLiteral("text.wav"));
    ASSERT_TRUE(testing_support::writeBytes(text, "not a sound at all"));
    // Covers a file named .wav that holds text, a path with no file, and the folder itself.
    for (const QString& path :
         {text, m_folder.filePath(QStringLiteral("missing.wav")), m_folder.path()})
        EXPECT_TRUE(Sound::open(FolderItem(path)).isNil()) << path.toStdString();
}

TEST_F(SoundTest, ASoundOpensItsFileOnceAndPlaysOnWhenTheFileIsReplacedOrRemoved) {
    const QString longPath = m_folder.filePath(QStringLiteral("long.wav"));
    const QString shortPath = m_folder.filePath(QStringLiteral("short.wav"));
    ASSERT_TRUE(testing_support::writeWave(longPath, 3000));
    ASSERT_TRUE(testing_support::writeWave(shortPath, 50));
    framework::Handle<Sound> longer = Sound::open(FolderItem(longPath));
    framework::Handle<Sound> shorter = Sound::open(FolderItem(shortPath));
    ASSERT_FALSE(longer.isNil() || shorter.isNil());

    // The 3000 ms sound outlasts the 50 ms one, so it is still playing when the short one ends.
    longer->play();
    shorter->play();
    // Another sound playing leaves a playing one alone.
    EXPECT_TRUE(longer->isPlaying());
    ASSERT_TRUE(waitFor([&] { return !shorter->isPlaying(); }));

    // Once it has stopped, the next sound lets its samples go; its next play reads them again
    // from the file it opened, whatever now bears the file's name.
    ASSERT_TRUE(QFile::remove(shortPath));
    ASSERT_TRUE(testing_support::writeBytes(shortPath, "no longer a sound"));
    longer->play();
    // The short sound reads from the file it opened, so it plays without throwing and keeps its 50
    // ms length even though the path now holds text.
    EXPECT_NO_THROW(shorter->play());
    EXPECT_NEAR(shorter->lengthMs(), 50, 2);
    ASSERT_TRUE(waitFor([&] { return !shorter->isPlaying(); }));
    // Removing the name altogether must not break the next play either.
    ASSERT_TRUE(QFile::remove(shortPath));
    longer->play();
    EXPECT_NO_THROW(shorter->play());
    // The long sound is removed while it may still be playing and must still play again.
    EXPECT_TRUE(QFile::remove(longPath));
    EXPECT_NO_THROW(longer->play());
}

// A file that opened as a sound but does not decode, or was emptied after it opened, says so in
// plain words, naming the file, and never in the decoder's own, which name its calls.
TEST_F(SoundTest, AWaveFileThatDoesNotDecodeOrWasEmptiedFailsInPlainWordsAndLastsNothing) {
    const struct {
        const char* name;
        QByteArray bytesAfterOpening;
        const char* reason;
    } cases[] = {
        {"broken.wav", QByteArrayLiteral("RIFF\x10\0\0\0WAVEno chunks follow"),
         "the file is not a sound"},
        {"emptied.wav", QByteArray(), "the file is empty"},
    };
    for (const auto& [name, bytesAfterOpening, reason] : cases) {
        SCOPED_TRACE(name);
        const QString path = m_folder.filePath(QString::fromLatin1(name));
        // A valid wave is written first so that open succeeds; only the later overwrite breaks the
        // file.
        ASSERT_TRUE(testing_support::writeWave(path));
        framework::Handle<Sound> sound = Sound::open(FolderItem(path));
        ASSERT_FALSE(sound.isNil());
        // Written over in place, as the open file then reads.
        ASSERT_TRUE(testing_support::writeBytes(path, bytesAfterOpening));
        // Playing must throw a RuntimeException; reaching the next line means it played, which
        // fails the test.
        try {
            sound->play();
            ADD_FAILURE() << "played";
        } catch (const framework::RuntimeException& failure) {
            EXPECT_EQ(failure.message(), QStringLiteral("cannot play the sound %1: %2")
                                             .arg(path, QString::fromLatin1(reason)));
        }
        EXPECT_FALSE(sound->isPlaying());
        EXPECT_EQ(sound->lengthMs(), 0);
    }
}

TEST_F(SoundTest, WithoutAUsableAudioDeviceSoundsStillLoadAndPlaySilently) {
    // The driver variable is saved, set to a name SDL cannot find, and restored only after the
    // inner block has released the sound.
    const QByteArray saved = qgetenv("SDL_AUDIODRIVER");
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    {
        framework::Handle<Sound> sound = tone();
        ASSERT_FALSE(sound.isNil());
        sound->play();
        EXPECT_TRUE(sound->isPlaying());
        // With that driver unavailable, the mixer is expected to fall back to SDL's dummy driver,
        // which discards its output, so isPlaying still turns true.
        EXPECT_EQ(AudioMixer::acquire()->driverName(), QStringLiteral("dummy"));
    }
    qputenv("SDL_AUDIODRIVER", saved);
}

TEST_F(SoundTest, InterruptAndTerminationSignalsStillEndTheProgramOnceTheAudioIsOpen) {
    // The threadsafe style runs the death test in a freshly started copy of the test program,
    // which matters once audio threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGINT, SIGTERM}) {
        // The child opens the mixer and raises the signal. If the signal were caught without
        // ending the process, _Exit(0) would give a normal exit and KilledBySignal would fail.
        EXPECT_EXIT(
            {
                const std::shared_ptr<AudioMixer> mixer = AudioMixer::acquire();
                std::raise(signal);
                std::_Exit(0);
            },
            testing::KilledBySignal(signal), "")
            << signal;
    }
}
