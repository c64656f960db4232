#pragma once

#include "framework/audio/AudioMixer.h"
#include "support/TestEnvironment.h"

#include <memory>

// What reached the sound device. A look at a sound's isPlaying() misses a short sound that a slow
// or busy machine has already played to its end, so a test that asks whether a sound played
// listens to the mixer's output instead.
namespace testing_support {

inline void forgetWhatWasHeard() {
    framework::AudioMixer::resetPeakLevels();
}

// Whether anything left the mixer since forgetWhatWasHeard(), waiting up to timeoutMs for it.
inline bool somethingWasHeard(int timeoutMs = 2000) {
    return waitFor(
        [] {
            const framework::AudioMixer::Levels levels = framework::AudioMixer::peakLevels();
            return levels.left > 0 || levels.right > 0;
        },
        timeoutMs);
}

// Long enough for a sound that did start to reach the output.
constexpr int silenceMs = 300;

// Waits until the mixer has mixed another durationMs of sound, however long a busy machine takes
// for it. The mixer is held open meanwhile, so that there is output to wait for.
inline bool waitForMixedSound(int durationMs) {
    const std::shared_ptr<framework::AudioMixer> mixer = framework::AudioMixer::acquire();
    const qint64 until = framework::AudioMixer::meteredMs() + durationMs;
    return mixer && waitFor([until] { return framework::AudioMixer::meteredMs() >= until; }, 30000);
}

} // namespace testing_support
