#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace framework {

// espeak-ng with its English voice, turning plain text into mono 16-bit PCM. espeak-ng keeps
// its state in the process, so only one thread at a time may hold a voice: the speech
// engine's worker thread.
class EspeakVoice final {
public:
    // Receives each piece of PCM in order; answers false to end the synthesis there.
    using Sink = std::function<bool(const std::int16_t* samples, int count)>;

    // Throws RuntimeException when espeak-ng or its voice data cannot be loaded.
    static std::unique_ptr<EspeakVoice> open();

    EspeakVoice(const EspeakVoice&) = delete;
    EspeakVoice& operator=(const EspeakVoice&) = delete;

    int sampleRate() const { return m_sampleRate; }

    // Always reads text as plain text: markup, phoneme brackets and espeak-ng's embedded
    // command characters are spoken (or passed over) as text, never obeyed. Returns when the
    // whole text is spoken or the sink asked to end.
    void synthesise(const QString& text, const Sink& sink) const;

private:
    explicit EspeakVoice(int sampleRate) : m_sampleRate(sampleRate) {}

    int m_sampleRate;
};

} // namespace framework
