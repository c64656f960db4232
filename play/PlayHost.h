#pragma once

#include <cstdint>

namespace play {

// What the play window asks of the application above it: the application object implements
// it, and tests put a fake in its place. The play window never reaches upward in any other way.
class PlayHost {
public:
    // The running application object; throws NilObjectException when there is none or it is no
    // host.
    static PlayHost& current();

    // The letter cycle's position: the character code of the next letter to draw. It lives as
    // long as the application, never in the settings file.
    virtual std::int32_t& lastLetter() = 0;

protected:
    // Never deleted through this interface.
    ~PlayHost() = default;
};

} // namespace play
