#pragma once

namespace framework {

// Asks the window system to send a held key as repeated presses and one release when it is let
// go. Left alone, the X server sends each repeat as a release and a press, and Qt can tell such a
// release from a real one only when the press has already arrived with it; on a busy machine it
// often has not, and a held key then reads as many releases. Does nothing on other platforms.
void useDetectableAutoRepeat();

} // namespace framework
