#include "framework/audio/EspeakVoice.h"

#include "framework/audio/AudioLibrary.h"
#include "framework/Exceptions.h"

#include <QByteArray>

#include <array>
#include <exception>
#include <mutex>

namespace framework {
namespace {

constexpr const char* voiceName = "en";
// The length of audio espeak-ng makes before it hands a piece over: short pieces let the
// first sound of an utterance reach the player sooner.
constexpr int pieceLengthMs = 20;
constexpr int continueSynthesis = 0;
constexpr int endSynthesis = 1;

QString statusText(espeak_ng_STATUS status) {
    std::array<char, 512> buffer{};
    audio().espeak_ng_GetStatusCodeMessage(status, buffer.data(), buffer.size());
    return QString::fromLocal8Bit(buffer.data());
}

// What espeak-ng hands back to receive() with every piece of one synthesis.
struct Synthesis {
    const EspeakVoice::Sink& sink;
    // A failure of the sink waits here: no exception may unwind through espeak-ng's C code.
    std::exception_ptr failure;
};

// Runs on the thread that synthesises.
int receive(short* samples, int count, espeak_EVENT* events) {
    if (!samples || count <= 0 || !events || !events->user_data)
        return continueSynthesis;
    auto& synthesis = *static_cast<Synthesis*>(events->user_data);
    try {
        return synthesis.sink(samples, count) ? continueSynthesis : endSynthesis;
    } catch (...) {
        synthesis.failure = std::current_exception();
        return endSynthesis;
    }
}

void throwOnFailure(espeak_ng_STATUS status, const QString& operation) {
    if (status != ENS_OK)
        throw RuntimeException(
            QStringLiteral("cannot %1 (espeak-ng: %2)").arg(operation, statusText(status)));
}

// espeak-ng 1.51 hangs in espeak_ng_Terminate once it has been initialised a second time, so
// the library starts on first use and stays loaded until the process ends. A start that
// failed (no voice data) is tried again by the next voice.
void startLibrary() {
    static std::once_flag s_started;
    std::call_once(s_started, [] {
        audio().espeak_ng_InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        const espeak_ng_STATUS status = audio().espeak_ng_Initialize(&context);
        audio().espeak_ng_ClearErrorContext(&context);
        throwOnFailure(status, QStringLiteral("load the speech data"));
        throwOnFailure(
            audio().espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, pieceLengthMs, nullptr),
            QStringLiteral("prepare speech output"));
        audio().espeak_SetSynthCallback(&receive);
    });
}

// espeak-ng reads the control character 1 as the start of an embedded command (voice, speed,
// volume, punctuation) even in plain text, and such a command outlasts the utterance: one
// text could silence every later one. Control characters carry nothing to speak.
QString withoutControlCharacters(QString text) {
    for (QChar& character : text) {
        if (character.category() == QChar::Other_Control)
            character = QLatin1Char(' ');
    }
    return text;
}

} // namespace

std::unique_ptr<EspeakVoice> EspeakVoice::open() {
    startLibrary();
    throwOnFailure(audio().espeak_ng_SetVoiceByName(voiceName),
                   QStringLiteral("load the voice \"%1\"").arg(QLatin1String(voiceName)));
    const int sampleRate = audio().espeak_ng_GetSampleRate();
    if (sampleRate <= 0)
        throw RuntimeException(QStringLiteral("espeak-ng reports no sample rate"));
    return std::unique_ptr<EspeakVoice>(new EspeakVoice(sampleRate));
}

void EspeakVoice::synthesise(const QString& text, const Sink& sink) const {
    const QByteArray utf8 = withoutControlCharacters(text).toUtf8();
    // Neither espeakSSML nor espeakPHONEMES: the text is read as it is written.
    constexpr unsigned int plainUtf8 = espeakCHARS_UTF8;
    Synthesis synthesis{sink, nullptr};
    const espeak_ng_STATUS status =
        audio().espeak_ng_Synthesize(utf8.constData(), static_cast<size_t>(utf8.size()) + 1, 0,
                                     POS_CHARACTER, 0, plainUtf8, nullptr, &synthesis);
    if (synthesis.failure)
        std::rethrow_exception(synthesis.failure);
    if (status != ENS_SPEECH_STOPPED)
        throwOnFailure(status, QStringLiteral("speak a text"));
}

} // namespace framework
