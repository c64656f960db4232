#pragma once

#include "services/Catalogue.h"

namespace play {

// A built-in picture and the sound that plays with it.
struct PicturePair {
    catalogue::PictureItem picture;
    catalogue::SoundItem sound;
};

// The pairs are numbered 1 to picturePairCount, in the order that a draw picks them.
inline constexpr int picturePairCount = 21;
const PicturePair& picturePair(int number);

} // namespace play
