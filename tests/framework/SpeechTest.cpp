#include "framework/Speech.h"

#include "framework/audio/AudioMixer.h"
#include "framework/FolderItem.h"
#include "framework/Sound.h"
#include "support/Fixtures.h"
#include "support/HeardSounds.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using framework::AudioMixer;
using framework::Speech;
using testing_support::waitFor;

namespace {

// Some twenty seconds of speech: still going whenever a test cuts it off.
const QString longVerse = QStringLiteral(
    "And I am come down to deliver them out of the hand of the Egyptians, and to bring them up "
    "out of that land unto a good land and a large, unto a land flowing with milk and honey; "
    "unto the place of the Canaanites, and the Hittites, and the Amorites, and the Perizzites, "
    "and the Hivites, and the Jebusites.");
constexpr int audibleLevel = 1000;
constexpr int longEnoughMs = 3000;

bool isAudible(const AudioMixer::Levels& levels) {
    return levels.left > audibleLevel || levels.right > audibleLevel;
}

bool heardWithin(int timeoutMs = longEnoughMs) {
    return waitFor([] { return isAudible(AudioMixer::peakLevels()); }, timeoutMs);
}

// Lets the mixer mix past what it was mixing, then listens afresh.
void listenAfresh() {
    EXPECT_TRUE(testing_support::waitForMixedSound(100));
    AudioMixer::resetPeakLevels();
}

bool staysSilentFor(int durationMs) {
    listenAfresh();
    if (!testing_support::waitForMixedSound(durationMs))
        return false;
    const AudioMixer::Levels levels = AudioMixer::peakLevels();
    return levels.left == 0 && levels.right == 0;
}

} // namespace

TEST(SpeechTest, SpeaksTextAloudUntilItsEnd) {
    Speech speech;
    EXPECT_FALSE(speech.isSpeaking());
    AudioMixer::resetPeakLevels();
    speech.speak(QStringLiteral("hello"));
    EXPECT_TRUE(speech.isSpeaking());
    EXPECT_TRUE(heardWithin());
    EXPECT_TRUE(waitFor([&] { return !speech.isSpeaking(); }, longEnoughMs));
    EXPECT_TRUE(staysSilentFor(200));
}

TEST(SpeechTest, MarkupPhonemeBracketsAndCommandCharactersAreSpokenAsText) {
    // Obeyed, each of these would be silent: an SSML tag, a pause in phonemes, and espeak-ng's
    // embedded command for volume zero, which would also silence every later text.
    const QString texts[] = {QString(QChar(0x01)) + QStringLiteral("0A hello"),
                             QStringLiteral("<speak></speak>"), QStringLiteral("[[_:_:_:]]"),
                             QStringLiteral("\u201cQuoted\u201d caf\u00e9")};
    Speech speech;
    for (const QString& text : texts) {
        AudioMixer::resetPeakLevels();
        speech.speak(text);
        EXPECT_TRUE(heardWithin()) << text.toStdString();
        ASSERT_TRUE(waitFor([&] { return !speech.isSpeaking(); }, longEnoughMs));
    }
}

TEST(SpeechTest, ANewTextCutsOffTheOneInProgress) {
    Speech speech;
    speech.speak(longVerse);
    ASSERT_TRUE(heardWithin());
    speech.speak(QStringLiteral("a"));
    EXPECT_TRUE(speech.isSpeaking());
    // Well before the verse, some twenty seconds of speech, could have ended.
    EXPECT_TRUE(waitFor([&] { return !speech.isSpeaking(); }, 8000));
}

TEST(SpeechTest, AnEmptyTextStopsTheSpeech) {
    Speech speech;
    speech.speak(longVerse);
    ASSERT_TRUE(heardWithin());
    speech.speak(QString());
    EXPECT_FALSE(speech.isSpeaking());
    EXPECT_TRUE(staysSilentFor(300));
}

TEST(SpeechTest, SpeechAndSoundsPlayTogether) {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(testing_support::writeWave(path, 4000));
    framework::Handle<framework::Sound> tone = framework::Sound::open(framework::FolderItem(path));
    ASSERT_FALSE(tone.isNil());
    tone->setPan(framework::Sound::panLeft);
    // Started before speech exists, the sound must not be on the channel speech then takes.
    tone->play();
    Speech speech;
    listenAfresh();
    ASSERT_EQ(AudioMixer::peakLevels().right, 0);

    speech.speak(QStringLiteral("hello there"));
    EXPECT_TRUE(waitFor([] { return AudioMixer::peakLevels().right > audibleLevel; }));
    EXPECT_TRUE(tone->isPlaying());
    EXPECT_GT(AudioMixer::peakLevels().left, audibleLevel);
}

TEST(SpeechTest, SpeechObjectsShareOneVoiceAndEachStopsOnlyItsOwnText) {
    Speech first;
    auto second = std::make_unique<Speech>();
    first.speak(longVerse);
    ASSERT_TRUE(heardWithin());
    second->speak(longVerse);
    EXPECT_FALSE(first.isSpeaking());
    EXPECT_TRUE(second->isSpeaking());

    first.speak(QStringLiteral("a"));
    EXPECT_FALSE(second->isSpeaking());
    second.reset();
    EXPECT_TRUE(first.isSpeaking());
}

TEST(SpeechTest, DestroyingTheSpeechWhileItSpeaksSilencesIt) {
    // Also at once, while the voice may still be loading or the first words synthesising.
    for (int round = 0; round < 5; ++round) {
        Speech speech;
        speech.speak(longVerse);
    }
    {
        Speech speech;
        speech.speak(longVerse);
        ASSERT_TRUE(heardWithin());
    }
    EXPECT_TRUE(staysSilentFor(300));

    Speech again;
    again.speak(QStringLiteral("a"));
    EXPECT_TRUE(heardWithin());
}

// The voice data is looked up once per process, and every test runs in a process of its own.
TEST(SpeechTest, WithoutVoiceDataSpeechIsSilentAndNothingFails) {
    QTemporaryDir emptyData;
    const QByteArray saved = qgetenv("ESPEAK_DATA_PATH");
    qputenv("ESPEAK_DATA_PATH", emptyData.path().toLocal8Bit());
    {
        Speech speech;
        AudioMixer::resetPeakLevels();
        speech.speak(QStringLiteral("hello"));
        EXPECT_TRUE(waitFor([&] { return !speech.isSpeaking(); }));
        EXPECT_TRUE(staysSilentFor(200));
    }
    qputenv("ESPEAK_DATA_PATH", saved);
}
