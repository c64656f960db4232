#include "framework/audio/SpeechEngine.h"

#include "framework/audio/AudioLibrary.h"
#include "framework/audio/AudioMixer.h"
#include "framework/audio/EspeakVoice.h"
#include "framework/Exceptions.h"

#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <vector>

namespace framework {
namespace {

Q_LOGGING_CATEGORY(speechLog, "framework.speech")

// espeak-ng starts an utterance with a little silence; samples at or below this level before
// the first louder one are dropped, so the speech is heard sooner.
constexpr int leadInSilenceLevel = 64;
// The worker keeps at most this much speech waiting for the player, and looks again at this
// interval whether the player has made room.
constexpr int queueLimitMs = 2000;
constexpr auto queueCheckInterval = std::chrono::milliseconds(10);
constexpr int silentChunkFrames = 1024;
constexpr int loopForever = -1;

struct OutputFormat {
    int rate = 0;
    SDL_AudioFormat format = 0;
    int channels = 0;

    int frameBytes() const { return channels * SDL_AUDIO_BITSIZE(format) / 8; }
};

OutputFormat outputFormat() {
    OutputFormat output;
    if (audio().Mix_QuerySpec(&output.rate, &output.format, &output.channels) == 0)
        throw RuntimeException(QStringLiteral("the audio device is not open"));
    return output;
}

std::weak_ptr<SpeechEngine>& sharedEngine() {
    static std::weak_ptr<SpeechEngine> s_engine;
    return s_engine;
}

void logSilence(const std::exception& failure) {
    qCWarning(speechLog).noquote() << QString::fromUtf8(failure.what()) << "- speech stays silent";
}

} // namespace

// The speech channel plays a looping silent chunk for as long as the engine exists; the
// engine's effect replaces each piece of it with queued speech, so the speech mixes with the
// sounds like any other channel.
class SpeechEngine::Channel final {
public:
    Channel(SpeechEngine& engine, int silentBytes) : m_silence(silentBytes, 0) {
        m_chunk =
            audio().Mix_QuickLoad_RAW(m_silence.data(), static_cast<Uint32>(m_silence.size()));
        if (m_chunk &&
            audio().Mix_PlayChannel(AudioMixer::speechChannel, m_chunk, loopForever) >= 0 &&
            audio().Mix_RegisterEffect(AudioMixer::speechChannel, &replaceSound, nullptr,
                                       &engine) != 0)
            return;
        const QString reason = QString::fromUtf8(audio().SDL_GetError());
        release();
        throw RuntimeException(QStringLiteral("cannot open the speech channel: %1").arg(reason));
    }
    ~Channel() { release(); }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

private:
    // Runs on the audio thread with the audio device locked.
    static void replaceSound(int, void* stream, int length, void* engine) {
        static_cast<SpeechEngine*>(engine)->pull(static_cast<std::uint8_t*>(stream), length);
    }

    void release() {
        // Unregistering locks out the audio thread: the engine is never called after this.
        audio().Mix_UnregisterEffect(AudioMixer::speechChannel, &replaceSound);
        audio().Mix_HaltChannel(AudioMixer::speechChannel);
        if (m_chunk)
            audio().Mix_FreeChunk(m_chunk);
        m_chunk = nullptr;
    }

    std::vector<Uint8> m_silence;
    Mix_Chunk* m_chunk = nullptr;
};

// Converts espeak-ng's mono 16-bit PCM to the mixer's rate, format and channels.
class SpeechEngine::Converter final {
public:
    Converter(int sourceRate, const OutputFormat& output)
        : m_stream(audio().SDL_NewAudioStream(AUDIO_S16SYS, 1, sourceRate, output.format,
                                              static_cast<Uint8>(output.channels), output.rate)) {
        if (!m_stream)
            throw RuntimeException(QStringLiteral("cannot convert speech for the mixer: %1")
                                       .arg(QString::fromUtf8(audio().SDL_GetError())));
    }
    ~Converter() { audio().SDL_FreeAudioStream(m_stream); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    void clear() { audio().SDL_AudioStreamClear(m_stream); }
    void put(const std::int16_t* samples, int count) {
        if (audio().SDL_AudioStreamPut(m_stream, samples,
                                       count * static_cast<int>(sizeof *samples)) != 0)
            throw RuntimeException(QStringLiteral("cannot convert speech for the mixer: %1")
                                       .arg(QString::fromUtf8(audio().SDL_GetError())));
    }
    // Lets the last samples out, which the resampler otherwise holds back for the next ones.
    void flush() { audio().SDL_AudioStreamFlush(m_stream); }
    // What is converted so far, taken out of the converter.
    const std::vector<std::uint8_t>& take() {
        m_converted.resize(
            static_cast<std::size_t>(std::max(audio().SDL_AudioStreamAvailable(m_stream), 0)));
        const int taken = m_converted.empty()
                              ? 0
                              : audio().SDL_AudioStreamGet(m_stream, m_converted.data(),
                                                           static_cast<int>(m_converted.size()));
        m_converted.resize(static_cast<std::size_t>(std::max(taken, 0)));
        return m_converted;
    }

private:
    SDL_AudioStream* m_stream;
    std::vector<std::uint8_t> m_converted;
};

std::shared_ptr<SpeechEngine> SpeechEngine::acquire() {
    if (std::shared_ptr<SpeechEngine> engine = sharedEngine().lock())
        return engine;
    std::shared_ptr<AudioMixer> mixer = AudioMixer::acquire();
    if (!mixer) {
        qCWarning(speechLog) << "No audio output - speech stays silent";
        return nullptr;
    }
    try {
        std::shared_ptr<SpeechEngine> engine(new SpeechEngine(std::move(mixer)));
        sharedEngine() = engine;
        return engine;
    } catch (const std::exception& failure) {
        logSilence(failure);
        return nullptr;
    }
}

SpeechEngine::SpeechEngine(std::shared_ptr<AudioMixer> mixer) : m_mixer(std::move(mixer)) {
    const OutputFormat output = outputFormat();
    m_queueLimitBytes =
        static_cast<std::size_t>(output.rate) * output.frameBytes() * queueLimitMs / 1000;
    m_channel = std::make_unique<Channel>(*this, silentChunkFrames * output.frameBytes());
    m_worker = std::thread([this] { run(); });
}

SpeechEngine::~SpeechEngine() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        cutOff();
    }
    m_wake.notify_all();
    m_worker.join();
}

SpeechEngine::Utterance SpeechEngine::speak(const QString& text) {
    Utterance utterance = noUtterance;
    {
        const std::lock_guard lock(m_mutex);
        cutOff();
        utterance = m_current;
        if (!text.isEmpty()) {
            m_pending = Request{text, utterance};
            m_hasPending = true;
        }
    }
    m_wake.notify_all();
    return utterance;
}

void SpeechEngine::stop(Utterance utterance) {
    {
        const std::lock_guard lock(m_mutex);
        if (utterance == noUtterance || utterance != m_current)
            return;
        cutOff();
    }
    m_wake.notify_all();
}

bool SpeechEngine::isSpeaking(Utterance utterance) const {
    const std::lock_guard lock(m_mutex);
    return utterance != noUtterance && utterance == m_current &&
           (m_hasPending || m_synthesising == utterance || !m_pcm.empty());
}

// Called with m_mutex held. A new current utterance makes the worker drop the old one.
void SpeechEngine::cutOff() {
    ++m_current;
    m_pending = {};
    m_hasPending = false;
    m_pcm.clear();
}

void SpeechEngine::run() {
    std::unique_ptr<EspeakVoice> voice;
    std::unique_ptr<Converter> converter;
    try {
        voice = EspeakVoice::open();
        converter = std::make_unique<Converter>(voice->sampleRate(), outputFormat());
    } catch (const std::exception& failure) {
        logSilence(failure);
        voice.reset();
    }
    Request request;
    while (nextRequest(request)) {
        // The scheduler often runs a woken thread on the core of the thread that woke it, and
        // puts that one aside: let the caller of speak() finish first, not after the synthesis.
        std::this_thread::yield();
        try {
            if (voice)
                synthesise(*voice, *converter, request);
        } catch (const std::exception& failure) {
            qCWarning(speechLog).noquote() << QString::fromUtf8(failure.what());
        }
        finish(request.utterance);
    }
}

bool SpeechEngine::nextRequest(Request& request) {
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_stopping || m_hasPending; });
    if (m_stopping)
        return false;
    request = std::move(m_pending);
    m_pending = {};
    m_hasPending = false;
    m_synthesising = request.utterance;
    return true;
}

void SpeechEngine::synthesise(const EspeakVoice& voice, Converter& converter,
                              const Request& request) {
    converter.clear();
    bool heard = false;
    voice.synthesise(request.text, [&](const std::int16_t* samples, int count) {
        if (!heard) {
            const std::int16_t* loud = std::find_if(samples, samples + count, [](int sample) {
                return std::abs(sample) > leadInSilenceLevel;
            });
            count -= static_cast<int>(loud - samples);
            samples = loud;
            heard = count > 0;
        }
        if (count > 0)
            converter.put(samples, count);
        return append(request.utterance, converter);
    });
    converter.flush();
    append(request.utterance, converter);
}

// Answers whether utterance is still the one to speak.
bool SpeechEngine::append(Utterance utterance, Converter& converter) {
    const std::vector<std::uint8_t>& pcm = converter.take();
    std::unique_lock lock(m_mutex);
    const auto canAppend = [&] {
        return m_stopping || m_current != utterance || m_pcm.size() < m_queueLimitBytes;
    };
    while (!canAppend())
        m_wake.wait_for(lock, queueCheckInterval);
    if (m_stopping || m_current != utterance)
        return false;
    m_pcm.insert(m_pcm.end(), pcm.begin(), pcm.end());
    return true;
}

void SpeechEngine::finish(Utterance utterance) {
    const std::lock_guard lock(m_mutex);
    if (m_synthesising == utterance)
        m_synthesising = noUtterance;
}

void SpeechEngine::pull(std::uint8_t* stream, int length) {
    const std::lock_guard lock(m_mutex);
    const auto count = std::min(m_pcm.size(), static_cast<std::size_t>(length));
    std::copy_n(m_pcm.begin(), count, stream);
    m_pcm.erase(m_pcm.begin(), m_pcm.begin() + static_cast<std::ptrdiff_t>(count));
    // AudioMixer opens the device with signed samples, whose silence is all zero bytes.
    std::fill(stream + count, stream + length, std::uint8_t{0});
}

} // namespace framework
