// How soon speech is heard: the time from Speech::speak() to the first non-silent samples leaving
// the mixer, for single letters and for a verse of some 300 characters, and how long the speak()
// call itself keeps the caller. Run by hand, not by CTest:
//     SDL_AUDIODRIVER=dummy build/tests/bench/bopplet_speech_benchmark [rounds]

#include "framework/audio/AudioMixer.h"
#include "framework/Speech.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using framework::AudioMixer;
using framework::Speech;

// About -50 dBFS: above the lead-in silence the engine drops, below any spoken sound.
constexpr int nonSilentLevel = 100;
constexpr auto pollInterval = std::chrono::microseconds(100);
constexpr auto giveUpAfter = std::chrono::seconds(3);
constexpr auto drainTime = std::chrono::milliseconds(80);
// Longer than one pass of the mixer: each text starts at a random point of the mixer's cycle.
constexpr int startSpreadUs = 30000;

const QString verse = QStringLiteral(
    "And I am come down to deliver them out of the hand of the Egyptians, and to bring them up "
    "out of that land unto a good land and a large, unto a land flowing with milk and honey; "
    "unto the place of the Canaanites, and the Hittites, and the Amorites, and the Perizzites, "
    "and the Hivites, and the Jebusites.");

struct Timing {
    double callUs = 0;
    double firstSoundMs = -1;
};

bool isNonSilent() {
    const AudioMixer::Levels levels = AudioMixer::peakLevels();
    return levels.left > nonSilentLevel || levels.right > nonSilentLevel;
}

void waitForQuiet(const Speech& speech, std::mt19937& random) {
    while (speech.isSpeaking())
        std::this_thread::sleep_for(pollInterval);
    std::uniform_int_distribution<int> spread(0, startSpreadUs);
    std::this_thread::sleep_for(drainTime + std::chrono::microseconds(spread(random)));
    AudioMixer::resetPeakLevels();
}

Timing measure(Speech& speech, const QString& text) {
    Timing timing;
    const Clock::time_point start = Clock::now();
    speech.speak(text);
    timing.callUs = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    while (!isNonSilent() && Clock::now() - start < giveUpAfter)
        std::this_thread::sleep_for(pollInterval);
    if (isNonSilent())
        timing.firstSoundMs =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    speech.speak(QString());
    return timing;
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

void report(const char* name, const std::vector<Timing>& timings) {
    std::vector<double> calls;
    std::vector<double> sounds;
    int unheard = 0;
    for (const Timing& timing : timings) {
        calls.push_back(timing.callUs);
        if (timing.firstSoundMs < 0)
            ++unheard;
        else
            sounds.push_back(timing.firstSoundMs);
    }
    std::printf("%-8s speak() call: median %6.1f us, p90 %6.1f us, max %6.1f us\n", name,
                percentile(calls, 0.5), percentile(calls, 0.9), percentile(calls, 1.0));
    if (sounds.empty()) {
        std::printf("%-8s never heard\n", name);
        return;
    }
    std::printf("%-8s first sound:  median %6.1f ms, p90 %6.1f ms, max %6.1f ms (%zu rounds", name,
                percentile(sounds, 0.5), percentile(sounds, 0.9), percentile(sounds, 1.0),
                sounds.size());
    std::printf(unheard ? ", %d never heard)\n" : ")\n", unheard);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QCoreApplication application(argc, argv);
    // Speech is heard when its first samples leave the mixer.
    AudioMixer::meterPeaks(true);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;

    // The first text after the first Speech is made also waits for espeak-ng to load.
    std::vector<Timing> cold;
    {
        Speech speech;
        AudioMixer::resetPeakLevels();
        cold.push_back(measure(speech, QStringLiteral("a")));
    }
    Speech speech;
    std::vector<Timing> letters;
    std::vector<Timing> verses;
    std::mt19937 random(1);
    for (int round = 0; round < rounds; ++round) {
        waitForQuiet(speech, random);
        letters.push_back(measure(speech, QString(QChar(u'a' + round % 26))));
        waitForQuiet(speech, random);
        verses.push_back(measure(speech, verse));
    }
    std::printf("audio driver: %s; verse of %lld characters\n",
                qPrintable(AudioMixer::acquire()->driverName()),
                static_cast<long long>(verse.size()));
    report("cold", cold);
    report("letter", letters);
    report("verse", verses);
    return 0;
}
