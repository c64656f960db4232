#pragma once

#include <thread>

namespace framework {

// Reads the system's font configuration on a thread of its own, from construction on. The first
// text measured or drawn needs it, and reading it (some fifty files) took longer than making all
// of a window's controls; begun before the windowing system's connection is made, it is read
// while the program waits on that. wait() returns once it has been read.
class FontConfigurationLoader final {
public:
    FontConfigurationLoader();
    ~FontConfigurationLoader();
    FontConfigurationLoader(const FontConfigurationLoader&) = delete;
    FontConfigurationLoader& operator=(const FontConfigurationLoader&) = delete;

    void wait();

private:
    std::thread m_thread;
};

} // namespace framework
