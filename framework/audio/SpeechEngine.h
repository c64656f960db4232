#pragma once

#include <QString>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace framework {

class AudioMixer;
class EspeakVoice;

// Speaks one utterance at a time on the mixer's speech channel. A worker thread synthesises
// the text piece by piece into a queue of PCM in the mixer's format; the channel plays that
// queue as soon as the first piece is in, so a long text starts as quickly as a short one.
// The process has one synthesiser and one speech channel, so every Speech object shares the
// one engine (acquire()). Called from one thread, the UI thread.
class SpeechEngine final {
public:
    using Utterance = std::uint64_t;
    // Stands for no text yet; every text gets a later number.
    static constexpr Utterance noUtterance = 0;

    // Nil (with a log line) when there is no audio at all; the engine of the other Speech
    // objects when there is one.
    static std::shared_ptr<SpeechEngine> acquire();

    ~SpeechEngine();
    SpeechEngine(const SpeechEngine&) = delete;
    SpeechEngine& operator=(const SpeechEngine&) = delete;

    // Cuts off whatever is being spoken and starts text; an empty text only cuts off.
    Utterance speak(const QString& text);
    // Cuts utterance off unless another one has already replaced it.
    void stop(Utterance utterance);
    // Until the last of its sound has gone to the mixer.
    bool isSpeaking(Utterance utterance) const;

private:
    class Channel;
    class Converter;
    struct Request {
        QString text;
        Utterance utterance = noUtterance;
    };

    explicit SpeechEngine(std::shared_ptr<AudioMixer> mixer);
    void run();
    bool nextRequest(Request& request);
    void synthesise(const EspeakVoice& voice, Converter& converter, const Request& request);
    bool append(Utterance utterance, Converter& converter);
    void finish(Utterance utterance);
    void pull(std::uint8_t* stream, int length);
    void cutOff();

    // Keeps the audio device open for as long as the speech channel plays.
    std::shared_ptr<AudioMixer> m_mixer;
    std::size_t m_queueLimitBytes = 0;

    // Shared by the caller's thread, the worker thread and the audio thread. A new number in
    // m_current tells the worker to drop what it is synthesising.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    Utterance m_current = noUtterance;
    Request m_pending;
    bool m_hasPending = false;
    Utterance m_synthesising = noUtterance;
    bool m_stopping = false;
    std::deque<std::uint8_t> m_pcm;

    // Declared after what they use: the channel's effect and the worker read the state above,
    // so both end before it goes.
    std::unique_ptr<Channel> m_channel;
    std::thread m_worker;
};

} // namespace framework
