#pragma once

#include <QString>

#include <cstdint>

// The letter cycle of the letter kind: the digits "0" to "9", then the capitals "A" to "Z", then
// "0" again, over and over, counted by every letter drawn.
namespace play {

// Brings position (a character code) into the cycle, answers the letter it then stands on and
// moves it on by one. Between two letters position may stand one past "9" or one past "Z"; the
// next call brings it back.
QString takeCycleLetter(std::int32_t& position);

} // namespace play
