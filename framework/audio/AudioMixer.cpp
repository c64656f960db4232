#include "framework/audio/AudioMixer.h"

#include "framework/audio/AudioLibrary.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace framework {
namespace {

constexpr int sampleRate = 44100;
constexpr int outputChannels = 2;
constexpr int chunkSizeFrames = 1024;
// Enough for the sounds of one screen and the speech channel to overlap.
constexpr int mixingChannels = 32;

std::atomic<bool>& meteringPeaks() {
    static std::atomic<bool> s_on = false;
    return s_on;
}

std::atomic<int>& peakLeft() {
    static std::atomic<int> s_peak = 0;
    return s_peak;
}

std::atomic<int>& peakRight() {
    static std::atomic<int> s_peak = 0;
    return s_peak;
}

std::atomic<qint64>& meteredFrames() {
    static std::atomic<qint64> s_frames = 0;
    return s_frames;
}

void raise(std::atomic<int>& peak, int level) {
    int current = peak.load();
    while (level > current && !peak.compare_exchange_weak(current, level)) {
    }
}

// Runs on SDL's audio thread with the mixed output: interleaved signed 16-bit stereo.
void measureOutput(void*, Uint8* stream, int length) {
    const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
    const int count = length / static_cast<int>(sizeof(std::int16_t));
    int left = 0;
    int right = 0;
    for (int index = 0; index + 1 < count; index += outputChannels) {
        left = std::max(left, std::abs(static_cast<int>(samples[index])));
        right = std::max(right, std::abs(static_cast<int>(samples[index + 1])));
    }
    raise(peakLeft(), std::min(left, 32767));
    raise(peakRight(), std::min(right, 32767));
    meteredFrames() += count / outputChannels;
}

bool openDevice() {
    // SDL would otherwise turn SIGINT and SIGTERM into quit events that nobody reads, and the
    // program would no longer end when the session or the user asks it to.
    audio().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (audio().SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        if (audio().Mix_OpenAudio(sampleRate, MIX_DEFAULT_FORMAT, outputChannels,
                                  chunkSizeFrames) == 0)
            return true;
        audio().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // No usable device (none present, or a driver named that does not exist): go silent.
    audio().SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (audio().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (audio().Mix_OpenAudio(sampleRate, MIX_DEFAULT_FORMAT, outputChannels, chunkSizeFrames) == 0)
        return true;
    audio().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

// SDL picks its sample converters at its first conversion, and two threads converting for the
// first time at once can see them half picked ("No conversion ... available": a sound loading
// here while the speech thread makes its converter). One conversion here, before any other
// thread can use the mixer, picks them.
void chooseConverters() {
    constexpr int someRate = 22050;
    if (SDL_AudioStream* stream = audio().SDL_NewAudioStream(
            AUDIO_S16SYS, 1, someRate, AUDIO_F32SYS, outputChannels, sampleRate))
        audio().SDL_FreeAudioStream(stream);
}

std::weak_ptr<AudioMixer>& sharedMixer() {
    static std::weak_ptr<AudioMixer> s_mixer;
    return s_mixer;
}

} // namespace

std::shared_ptr<AudioMixer> AudioMixer::acquire() {
    if (std::shared_ptr<AudioMixer> mixer = sharedMixer().lock())
        return mixer;
    if (!audioLibrary() || !openDevice())
        return nullptr;
    audio().Mix_AllocateChannels(mixingChannels);
    audio().Mix_ReserveChannels(speechChannel + 1);
    if (meteringPeaks())
        audio().Mix_SetPostMix(&measureOutput, nullptr);
    chooseConverters();
    std::shared_ptr<AudioMixer> mixer(new AudioMixer());
    sharedMixer() = mixer;
    return mixer;
}

AudioMixer::~AudioMixer() {
    audio().Mix_SetPostMix(nullptr, nullptr);
    audio().Mix_HaltChannel(-1);
    audio().Mix_CloseAudio();
    audio().SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

QString AudioMixer::driverName() const {
    const char* name = audio().SDL_GetCurrentAudioDriver();
    return name ? QString::fromUtf8(name) : QString();
}

void AudioMixer::meterPeaks(bool on) {
    meteringPeaks() = on;
    if (sharedMixer().lock())
        audio().Mix_SetPostMix(on ? &measureOutput : nullptr, nullptr);
}

AudioMixer::Levels AudioMixer::peakLevels() {
    return Levels{peakLeft().load(), peakRight().load()};
}

void AudioMixer::resetPeakLevels() {
    peakLeft() = 0;
    peakRight() = 0;
}

qint64 AudioMixer::meteredMs() {
    return meteredFrames() * 1000 / sampleRate;
}

} // namespace framework
