#pragma once

#include "framework/Handle.h"

#include <memory>

namespace framework {

class AudioMixer;
class FolderItem;

// A sound loaded into memory, played on a mixer channel of its own choosing. Playing it again
// while it plays starts it once more on another channel; stop and isPlaying concern the latest.
class Sound final {
public:
    static constexpr int panLeft = -100;
    static constexpr int panRight = 100;

    // Nil when the file is missing, is no sound, or no audio (not even a silent one) is there.
    static Handle<Sound> open(const FolderItem& file);

    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Throws RuntimeException when the mixer has no free channel.
    void play();
    void stop();
    bool isPlaying() const;
    // How long one play lasts, as the mixer plays it.
    int lengthMs() const;

    int pan() const { return m_pan; }
    // From panLeft to panRight; values beyond are held at the nearer end. Applies at once to a
    // sound that is playing.
    void setPan(int pan);

private:
    class Chunk;
    explicit Sound(std::unique_ptr<Chunk> chunk);
    void applyPan() const;

    std::unique_ptr<Chunk> m_chunk;
    int m_channel = -1;
    int m_pan = 0;
};

} // namespace framework
