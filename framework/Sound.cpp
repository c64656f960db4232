#include "framework/Sound.h"

#include "framework/audio/AudioLibrary.h"
#include "framework/audio/AudioMixer.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace framework {

// Owns one decoded sound; its Sound keeps the mixer open for it.
class Sound::Chunk final {
public:
    explicit Chunk(Mix_Chunk* native, std::vector<std::int16_t> samples = {})
        : m_samples(std::move(samples)), m_native(native) {}
    // Freeing the chunk halts every channel that still plays it, before its samples go.
    ~Chunk() { audio().Mix_FreeChunk(m_native); }
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;

    Mix_Chunk* native() const { return m_native; }

private:
    // The samples, when the chunk plays them from here rather than from a copy of its own.
    std::vector<std::int16_t> m_samples;
    Mix_Chunk* m_native;
};

namespace {

constexpr int fullVolume = 255;

// Every sound that holds its samples. Never destroyed: a sound kept in another static may end
// after it.
std::vector<const Sound*>& soundsWithSamples() {
    static auto* s_sounds = new std::vector<const Sound*>;
    return *s_sounds;
}

// Reads bytes in memory; freeing the result is the reader's part.
SDL_RWops* readerOf(const QByteArray& bytes) {
    return audio().SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size()));
}

// The whole file, read through its open descriptor; nothing when it cannot be read.
std::optional<QByteArray> wholeFile(QFile& file) {
    if (!file.seek(0))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // The decoder reads through an int.
    if (file.error() != QFileDevice::NoError || bytes.size() > std::numeric_limits<int>::max())
        return std::nullopt;
    return bytes;
}

// A mono 16-bit file at the mixer's rate, made stereo by copying each sample: SDL_mixer's own
// loader converts through floating point and took most of a key's time. Empty for any other
// file, which the mixer's loader reads.
std::vector<std::int16_t> stereoFromMono(const QByteArray& file) {
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (audio().Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS ||
        channels != 2)
        return {};
    SDL_AudioSpec fileFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    constexpr int closeWhenDone = 1;
    if (!audio().SDL_LoadWAV_RW(readerOf(file), closeWhenDone, &fileFormat, &buffer, &length))
        return {};
    std::vector<std::int16_t> stereo;
    if (fileFormat.format == AUDIO_S16SYS && fileFormat.channels == 1 && fileFormat.freq == rate) {
        const auto* mono = reinterpret_cast<const std::int16_t*>(buffer);
        const std::size_t count = length / sizeof(std::int16_t);
        stereo.reserve(count * 2);
        for (std::size_t index = 0; index < count; ++index) {
            stereo.push_back(mono[index]);
            stereo.push_back(mono[index]);
        }
    }
    audio().SDL_FreeWAV(buffer);
    return stereo;
}

} // namespace

Handle<Sound> Sound::open(const FolderItem& file) {
    if (!file.exists() || file.isDirectory())
        return nullptr;
    std::unique_ptr<Sound> sound(new Sound(file.path()));
    if (!sound->m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return nullptr;
    // "RIFF", the length of the rest, "WAVE".
    constexpr qsizetype headerBytes = 12;
    if (const QByteArray header = sound->m_file.read(headerBytes);
        header.size() < headerBytes || !header.startsWith("RIFF") || !header.endsWith("WAVE"))
        return nullptr;
    return Handle<Sound>(std::move(sound));
}

Sound::Sound(const QString& path) : m_file(path) {}

const Sound::Chunk* Sound::chunk() const {
    if (m_chunk || m_failed)
        return m_chunk.get();
    m_failed = true;
    if (!m_mixer)
        m_mixer = AudioMixer::acquire();
    if (!m_mixer) {
        m_failure = QStringLiteral("no audio output");
        return nullptr;
    }
    // The file was a sound when it opened, but may have been written over since. The decoder's
    // own words for these name its calls, which tell a parent nothing.
    const std::optional<QByteArray> read = wholeFile(m_file);
    if (!read || read->isEmpty()) {
        m_failure =
            read ? QStringLiteral("the file is empty") : QStringLiteral("the file cannot be read");
        return nullptr;
    }
    const QByteArray& file = *read;
    if (std::vector<std::int16_t> stereo = stereoFromMono(file); !stereo.empty()) {
        Mix_Chunk* native =
            audio().Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(stereo.data()),
                                      static_cast<Uint32>(stereo.size() * sizeof(std::int16_t)));
        if (native)
            return holdSamples(std::make_unique<Chunk>(native, std::move(stereo)));
    }
    constexpr int closeWhenDone = 1;
    Mix_Chunk* native = audio().Mix_LoadWAV_RW(readerOf(file), closeWhenDone);
    if (!native) {
        m_failure = QStringLiteral("the file is not a sound");
        return nullptr;
    }
    // The loader converts to the mixer's format in a buffer up to four times the result and keeps
    // all of it; a sound needs only its converted samples.
    if (native->allocated && native->alen > 0) {
        if (void* fitted = audio().SDL_realloc(native->abuf, native->alen))
            native->abuf = static_cast<Uint8*>(fitted);
    }
    return holdSamples(std::make_unique<Chunk>(native));
}

const Sound::Chunk* Sound::holdSamples(std::unique_ptr<Chunk> chunk) const {
    m_chunk = std::move(chunk);
    m_failed = false;
    soundsWithSamples().push_back(this);
    return m_chunk.get();
}

bool Sound::isAnyChannelPlaying() const {
    if (!m_chunk)
        return false;
    const int channels = audio().Mix_AllocateChannels(-1);
    for (int channel = 0; channel < channels; ++channel) {
        if (audio().Mix_Playing(channel) && audio().Mix_GetChunk(channel) == m_chunk->native())
            return true;
    }
    return false;
}

void Sound::releaseIdleSamples() const {
    std::erase_if(soundsWithSamples(), [this](const Sound* sound) {
        if (sound == this || sound->isAnyChannelPlaying())
            return false;
        sound->m_chunk.reset();
        return true;
    });
}

Sound::~Sound() {
    stop();
    std::erase(soundsWithSamples(), this);
}

void Sound::play() {
    releaseIdleSamples();
    const Chunk* samples = chunk();
    if (!samples)
        throw RuntimeException(
            QStringLiteral("cannot play the sound %1: %2").arg(m_file.fileName(), m_failure));
    const int channel = audio().Mix_PlayChannel(-1, samples->native(), 0);
    if (channel < 0)
        throw RuntimeException(QStringLiteral("cannot play a sound: %1")
                                   .arg(QString::fromUtf8(audio().SDL_GetError())));
    m_channel = channel;
    applyPan();
}

void Sound::stop() {
    if (isPlaying())
        audio().Mix_HaltChannel(m_channel);
}

bool Sound::isPlaying() const {
    return m_chunk && m_channel >= 0 && audio().Mix_Playing(m_channel) &&
           audio().Mix_GetChunk(m_channel) == m_chunk->native();
}

int Sound::lengthMs() const {
    const Chunk* samples = chunk();
    if (!samples)
        return 0;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // The chunk holds its samples in the mixer's format, which the open mixer answers.
    if (audio().Mix_QuerySpec(&frequency, &format, &channels) == 0 || frequency <= 0 ||
        channels <= 0)
        return 0;
    const auto bytesPerFrame = static_cast<qint64>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
    if (bytesPerFrame <= 0)
        return 0;
    constexpr qint64 msPerSecond = 1000;
    return static_cast<int>(samples->native()->alen / bytesPerFrame * msPerSecond / frequency);
}

void Sound::setPan(int pan) {
    m_pan = std::clamp(pan, panLeft, panRight);
    if (isPlaying())
        applyPan();
}

void Sound::applyPan() const {
    // Balance: the centre keeps both sides at full volume, each end silences the other side.
    const int left = fullVolume * (panRight - m_pan) / panRight;
    const int right = fullVolume * (m_pan - panLeft) / panRight;
    audio().Mix_SetPanning(m_channel, static_cast<Uint8>(std::min(left, fullVolume)),
                           static_cast<Uint8>(std::min(right, fullVolume)));
}

} // namespace framework
