/*
 * Holds the fixed table of built-in picture and sound pairs and looks one up by its number,
 * counted from 1.
 */
#include "play/PicturePair.h"

#include <array>
#include <cassert>

namespace play {
namespace {

// Not alphabetical at its end, and the surfer plays the program's own sound.
constexpr std::array<PicturePair, picturePairCount> pairs = {{
    {catalogue::Alien, catalogue::AlienSound},
    {catalogue::Bird1, catalogue::Bird1Sound},
    {catalogue::Bird2, catalogue::Bird2Sound},
    {catalogue::Bird3, catalogue::Bird3Sound},
    {catalogue::Bird4, catalogue::Bird4Sound},
    {catalogue::Bird5, catalogue::Bird5Sound},
    {catalogue::Clock, catalogue::ClockSound},
    {catalogue::Cow, catalogue::CowSound},
    {catalogue::Crow, catalogue::CrowSound},
    {catalogue::Dog1, catalogue::Dog1Sound},
    {catalogue::Dog2, catalogue::Dog2Sound},
    {catalogue::Drum, catalogue::DrumSound},
    {catalogue::Frog, catalogue::FrogSound},
    {catalogue::Gong, catalogue::GongSound},
    {catalogue::Honk, catalogue::HonkSound},
    {catalogue::Kitten, catalogue::KittenSound},
    {catalogue::Lamb, catalogue::LambSound},
    {catalogue::QuackQuack, catalogue::QuackQuackSound},
    {catalogue::Whistle, catalogue::WhistleSound},
    {catalogue::Lamb2, catalogue::Lamb2Sound},
    {catalogue::Surfer, catalogue::BoppletSound},
}};

} // namespace

const PicturePair& picturePair(int number) {
    // The assert acts only in builds without NDEBUG. Elsewhere at() still rejects a bad number by
    // throwing std::out_of_range: 0 becomes a huge index once 1 is subtracted as size_t.
    assert(number >= 1 && number <= picturePairCount && "a picture pair is numbered 1 to 21");
    return pairs.at(static_cast<std::size_t>(number - 1));
}

} // namespace play
