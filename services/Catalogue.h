#pragma once

#include "framework/Handle.h"

#include <QString>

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
    QString fileName() const;

private:
    const char* m_name;
};

class PictureItem final {
public:
    constexpr explicit PictureItem(const char* name) : m_name(name) {}
    // Throws NilObjectException when the executable or its folders cannot be found.
    framework::SharedHandle<framework::Picture> operator()() const;
    const char* name() const { return m_name; }
    QString fileName() const;

private:
    const char* m_name;
};

// Finalisation: the catalogue lets go of every loaded sound; a sound that a window still holds
// lives on until the window drops it. Pictures stay until the process ends.
void release();

// Forgets every item, loaded or tried, as if the program had just started. For tests.
void reset();

} // namespace catalogue

// The items themselves, one accessor per line of resources/catalogue.txt (catalogue::Floop(),
// catalogue::Cow(), ...), with allSounds and allPictures, which list every item.
#include "services/CatalogueItems.h" // IWYU pragma: export
