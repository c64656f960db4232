#pragma once

#include "framework/Handle.h"

#include <QFile>
#include <QString>

#include <memory>

namespace framework {

class AudioMixer;
class FolderItem;

// A WAVE sound, played on a mixer channel of its own choosing. Playing it again while it plays
// starts it once more on another channel; stop and isPlaying concern the latest. Opening it opens
// its file, which it holds open: the file is never opened again, so a sound plays on when its
// file is removed or another file takes its name. (A file written over in place plays as it then
// reads.) The samples are read through the open file when it plays (or is measured), so opening
// one needs no audio device, and are let go once it has stopped and another sound plays: memory
// holds the samples of the sounds that sound, not of every sound that ever played, nor the files.
class Sound final {
public:
    static constexpr int panLeft = -100;
    static constexpr int panRight = 100;

    // Nil when the file is missing or is no WAVE file.
    static Handle<Sound> open(const FolderItem& file);

    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Throws RuntimeException when the file does not decode, no audio (not even a silent one)
    // is there, or the mixer has no free channel.
    void play();
    void stop();
    bool isPlaying() const;
    // How long one play lasts, as the mixer plays it; 0 when it cannot play.
    int lengthMs() const;

    int pan() const { return m_pan; }
    // From panLeft to panRight; values beyond are held at the nearer end. Applies at once to a
    // sound that is playing.
    void setPan(int pan);

private:
    class Chunk;
    explicit Sound(const QString& path);
    // The samples, read unless they are held; nil when they cannot be (then m_failure says
    // why, and they are not tried again).
    const Chunk* chunk() const;
    const Chunk* holdSamples(std::unique_ptr<Chunk> chunk) const;
    bool isAnyChannelPlaying() const;
    // Lets go of the samples of every other sound that no channel plays.
    void releaseIdleSamples() const;
    void applyPan() const;

    // Open from the sound's opening on.
    mutable QFile m_file;
    // Held from the first play on, whether or not the samples are: opening the audio device
    // again takes tens of milliseconds. Before the samples, so that it outlives them.
    mutable std::shared_ptr<AudioMixer> m_mixer;
    mutable std::unique_ptr<Chunk> m_chunk;
    mutable bool m_failed = false;
    mutable QString m_failure;
    int m_channel = -1;
    int m_pan = 0;
};

} // namespace framework
