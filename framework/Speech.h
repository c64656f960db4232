#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace framework {

class SpeechEngine;

// Speaks text aloud in one English voice, on a mixer channel of its own, so speech and sounds
// play together. speak() returns at once: the synthesis runs on a worker thread, and the first
// words play while the rest is still being made. Without an audio device or voice data, speech
// is silent and nothing fails. The voice loads at prepare() or the first text, whichever comes
// first: a window prepares its Speech once it is on screen, so that the voice is ready before
// the first text without holding up the window's first picture.
class Speech final {
public:
    Speech();
    ~Speech();
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;

    // Opens the audio and starts loading the voice; later calls do nothing.
    void prepare();
    // Cuts off what is being spoken and speaks text, always as plain UTF-8 text: markup and
    // phoneme brackets are read out, never obeyed. An empty text only cuts off.
    void speak(const QString& text);
    // Until the last of this object's latest text has gone to the mixer.
    bool isSpeaking() const;

private:
    // Shared by every Speech object: the process has one synthesiser and one speech channel.
    std::shared_ptr<SpeechEngine> m_engine;
    bool m_prepared = false;
    // The engine's number of this object's latest text; 0 before the first.
    std::uint64_t m_utterance = 0;
};

} // namespace framework
