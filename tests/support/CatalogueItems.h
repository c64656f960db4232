/*
 * Pairs each built-in sound and picture item of the catalogue with the file name it loads, for
 * tests that walk the whole catalogue. Each file name is the item's name plus ".wav" or ".png",
 * written out in full rather than derived, so a renamed item or file shows up as a mismatch.
 */
#pragma once

#include "services/Catalogue.h"

#include <utility>
#include <vector>

namespace testing_support {

// Every built-in sound and picture with the file it loads.
inline const std::vector<std::pair<catalogue::SoundItem, const char*>> allSounds = {
    {catalogue::Bleenk, "Bleenk.wav"},
    {catalogue::Bluup, "Bluup.wav"},
    {catalogue::Boingity, "Boingity.wav"},
    {catalogue::Boink, "Boink.wav"},
    {catalogue::Dingdingding, "Dingdingding.wav"},
    {catalogue::Floop, "Floop.wav"},
    {catalogue::Fudd, "Fudd.wav"},
    {catalogue::Moof, "Moof.wav"},
    {catalogue::OscarWow, "OscarWow.wav"},
    {catalogue::TinkTonk, "TinkTonk.wav"},
    {catalogue::Tok, "Tok.wav"},
    {catalogue::AlienSound, "AlienSound.wav"},
    {catalogue::Bird1Sound, "Bird1Sound.wav"},
    {catalogue::Bird2Sound, "Bird2Sound.wav"},
    {catalogue::Bird3Sound, "Bird3Sound.wav"},
    {catalogue::Bird4Sound, "Bird4Sound.wav"},
    {catalogue::Bird5Sound, "Bird5Sound.wav"},
    {catalogue::BoppletSound, "BoppletSound.wav"},
    {catalogue::ClockSound, "ClockSound.wav"},
    {catalogue::CowSound, "CowSound.wav"},
    {catalogue::CrowSound, "CrowSound.wav"},
    {catalogue::Dog1Sound, "Dog1Sound.wav"},
    {catalogue::Dog2Sound, "Dog2Sound.wav"},
    {catalogue::DrumSound, "DrumSound.wav"},
    {catalogue::FrogSound, "FrogSound.wav"},
    {catalogue::GongSound, "GongSound.wav"},
    {catalogue::HonkSound, "HonkSound.wav"},
    {catalogue::KittenSound, "KittenSound.wav"},
    {catalogue::Lamb2Sound, "Lamb2Sound.wav"},
    {catalogue::LambSound, "LambSound.wav"},
    {catalogue::QuackQuackSound, "QuackQuackSound.wav"},
    {catalogue::WhistleSound, "WhistleSound.wav"},
    {catalogue::GoodByeSound, "GoodByeSound.wav"},
};

// 22 pictures against 33 sounds: eleven sounds have no picture, Surfer is a picture with no
// matching sound, and the picture and sound for Bopplet are named differently, Bopplet200 and
// BoppletSound.
inline const std::vector<std::pair<catalogue::PictureItem, const char*>> allPictures = {
    {catalogue::Alien, "Alien.png"},
    {catalogue::Bird1, "Bird1.png"},
    {catalogue::Bird2, "Bird2.png"},
    {catalogue::Bird3, "Bird3.png"},
    {catalogue::Bird4, "Bird4.png"},
    {catalogue::Bird5, "Bird5.png"},
    {catalogue::Clock, "Clock.png"},
    {catalogue::Cow, "Cow.png"},
    {catalogue::Crow, "Crow.png"},
    {catalogue::Dog1, "Dog1.png"},
    {catalogue::Dog2, "Dog2.png"},
    {catalogue::Drum, "Drum.png"},
    {catalogue::Frog, "Frog.png"},
    {catalogue::Gong, "Gong.png"},
    {catalogue::Honk, "Honk.png"},
    {catalogue::Kitten, "Kitten.png"},
    {catalogue::Lamb, "Lamb.png"},
    {catalogue::Lamb2, "Lamb2.png"},
    {catalogue::QuackQuack, "QuackQuack.png"},
    {catalogue::Surfer, "Surfer.png"},
    {catalogue::Whistle, "Whistle.png"},
    {catalogue::Bopplet200, "Bopplet200.png"},
};

} // namespace testing_support
