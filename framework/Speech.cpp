/*
 * Acquires the shared engine once, on prepare() or the first speak(), and keeps this object's
 * latest utterance number for isSpeaking() and the destructor's stop.
 */
#include "framework/Speech.h"

#include "framework/audio/SpeechEngine.h"

namespace framework {

Speech::Speech() = default;

void Speech::prepare() {
    if (m_prepared)
        return;
    // Set before acquiring, so a null engine is never acquired again.
    m_prepared = true;
    m_engine = SpeechEngine::acquire();
}

Speech::~Speech() {
    if (m_engine)
        m_engine->stop(m_utterance);
}

void Speech::speak(const QString& text) {
    prepare();
    if (m_engine)
        m_utterance = m_engine->speak(text);
}

bool Speech::isSpeaking() const {
    return m_engine && m_engine->isSpeaking(m_utterance);
}

} // namespace framework
