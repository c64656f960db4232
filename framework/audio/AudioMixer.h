#pragma once

#include <QString>

#include <memory>

namespace framework {

// The one open audio device with its mixer. Every loaded sound shares it (through acquire()),
// so the device closes only after the last sound is gone, whatever the order of destruction.
// When no real device opens, SDL's dummy driver takes over: sounds still load and "play" in
// silence, and the program runs on without sound.
class AudioMixer final {
public:
    struct Levels {
        int left = 0;
        int right = 0;
    };

    // Kept out of the channels that sounds pick from, so speech never takes a sound's channel
    // nor a sound the speech's.
    static constexpr int speechChannel = 0;

    // The shared mixer, opened on first use; nil when not even the dummy driver opens or the
    // audio libraries are missing.
    static std::shared_ptr<AudioMixer> acquire();

    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    QString driverName() const;

    // Tests and benchmarks listen to the mixer's output through its peak levels. The metering
    // runs on the audio thread, so it is off unless switched on: the program never pays for it.
    static void meterPeaks(bool on);
    // The loudest sample (0 to 32767) that has left the mixer on each side since the last reset,
    // after panning: what a listener would hear. Zero while the metering is off.
    static Levels peakLevels();
    static void resetPeakLevels();
    // How much output the metering has seen, in milliseconds of sound: tests wait for sound to be
    // mixed, which a busy machine slows down, rather than for time to pass.
    static qint64 meteredMs();

private:
    AudioMixer() = default;
};

} // namespace framework
