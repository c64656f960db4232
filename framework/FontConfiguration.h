#pragma once

#include <thread>

namespace framework {

// Reads the system's font configuration on a thread of its own. The first text measured or drawn
// needs it, and reading it (some fifty files) took longer than making all of a window's controls;
// begun before the windowing system's connection is made, it is read while the program waits on
// that. Qt's own call then finds the configuration that this one made current; should this one
// fail, Qt reads it again and reports what it finds.
std::jthread readFontConfiguration();

} // namespace framework
