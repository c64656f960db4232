#pragma once

#include "framework/Handle.h"

namespace framework {
class Picture;
class Sound;
} // namespace framework

// The built-in sounds and pictures. Each accessor, named after its item, opens the file of the
// same name (".wav" or ".png") in the resources folder beside the executable on first use and
// hands out that same object afterwards, shared: whoever keeps it (the play window keeps its last
// sound) owns it together with the catalogue. A sound is tried only once per run, so one that
// did not load stays missing; a picture is tried again on every use until it loads. A missing
// item comes back nil and throws NilObjectException where it is used.
namespace catalogue {

class SoundItem final {
public:
    constexpr explicit SoundItem(const char* name) : m_name(name) {}
    // Throws NilObjectException when the executable or its folders cannot be found.
    framework::SharedHandle<framework::Sound> operator()() const;
    const char* name() const { return m_name; }

private:
    const char* m_name;
};

class PictureItem final {
public:
    constexpr explicit PictureItem(const char* name) : m_name(name) {}
    // Throws NilObjectException when the executable or its folders cannot be found.
    framework::SharedHandle<framework::Picture> operator()() const;
    const char* name() const { return m_name; }

private:
    const char* m_name;
};

// Finalisation: the catalogue lets go of every loaded sound; a sound that a window still holds
// lives on until the window drops it. Pictures stay until the process ends.
void release();

// Forgets every item, loaded or tried, as if the program had just started. For tests.
void reset();

// Shape sounds: one plays with each vector shape.
inline constexpr SoundItem Bleenk{"Bleenk"};
inline constexpr SoundItem Bluup{"Bluup"};
inline constexpr SoundItem Boingity{"Boingity"};
inline constexpr SoundItem Boink{"Boink"};
inline constexpr SoundItem Dingdingding{"Dingdingding"};
inline constexpr SoundItem Floop{"Floop"};
inline constexpr SoundItem Fudd{"Fudd"};
inline constexpr SoundItem Moof{"Moof"};
inline constexpr SoundItem OscarWow{"OscarWow"};
inline constexpr SoundItem TinkTonk{"TinkTonk"};
inline constexpr SoundItem Tok{"Tok"};

// Picture sounds: each plays with its picture.
inline constexpr SoundItem AlienSound{"AlienSound"};
inline constexpr SoundItem Bird1Sound{"Bird1Sound"};
inline constexpr SoundItem Bird2Sound{"Bird2Sound"};
inline constexpr SoundItem Bird3Sound{"Bird3Sound"};
inline constexpr SoundItem Bird4Sound{"Bird4Sound"};
inline constexpr SoundItem Bird5Sound{"Bird5Sound"};
inline constexpr SoundItem BoppletSound{"BoppletSound"};
inline constexpr SoundItem ClockSound{"ClockSound"};
inline constexpr SoundItem CowSound{"CowSound"};
inline constexpr SoundItem CrowSound{"CrowSound"};
inline constexpr SoundItem Dog1Sound{"Dog1Sound"};
inline constexpr SoundItem Dog2Sound{"Dog2Sound"};
inline constexpr SoundItem DrumSound{"DrumSound"};
inline constexpr SoundItem FrogSound{"FrogSound"};
inline constexpr SoundItem GongSound{"GongSound"};
inline constexpr SoundItem HonkSound{"HonkSound"};
inline constexpr SoundItem KittenSound{"KittenSound"};
inline constexpr SoundItem Lamb2Sound{"Lamb2Sound"};
inline constexpr SoundItem LambSound{"LambSound"};
inline constexpr SoundItem QuackQuackSound{"QuackQuackSound"};
inline constexpr SoundItem WhistleSound{"WhistleSound"};

// The quit sound.
inline constexpr SoundItem GoodByeSound{"GoodByeSound"};

// Pictures of animals and objects.
inline constexpr PictureItem Alien{"Alien"};
inline constexpr PictureItem Bird1{"Bird1"};
inline constexpr PictureItem Bird2{"Bird2"};
inline constexpr PictureItem Bird3{"Bird3"};
inline constexpr PictureItem Bird4{"Bird4"};
inline constexpr PictureItem Bird5{"Bird5"};
inline constexpr PictureItem Clock{"Clock"};
inline constexpr PictureItem Cow{"Cow"};
inline constexpr PictureItem Crow{"Crow"};
inline constexpr PictureItem Dog1{"Dog1"};
inline constexpr PictureItem Dog2{"Dog2"};
inline constexpr PictureItem Drum{"Drum"};
inline constexpr PictureItem Frog{"Frog"};
inline constexpr PictureItem Gong{"Gong"};
inline constexpr PictureItem Honk{"Honk"};
inline constexpr PictureItem Kitten{"Kitten"};
inline constexpr PictureItem Lamb{"Lamb"};
inline constexpr PictureItem Lamb2{"Lamb2"};
inline constexpr PictureItem QuackQuack{"QuackQuack"};
inline constexpr PictureItem Surfer{"Surfer"};
inline constexpr PictureItem Whistle{"Whistle"};

// The product picture, the about window's backdrop.
inline constexpr PictureItem Bopplet200{"Bopplet200"};

} // namespace catalogue
