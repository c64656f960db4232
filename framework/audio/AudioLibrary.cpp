/*
 * Opens SDL, SDL_mixer and espeak-ng at run time and fills a table with their function pointers,
 * looking each name up in all three libraries. The table is built on the first call to
 * audioLibrary() and kept for the process. audio() dereferences it, so it may only be used after
 * audioLibrary() answered non-null.
 */
#include "framework/audio/AudioLibrary.h"

#include <QLoggingCategory>

#include <dlfcn.h>

#include <memory>

namespace framework {
namespace {

Q_LOGGING_CATEGORY(audioLibraryLog, "framework.audio")

// The libraries stay open for the life of the process: sounds and speech may run to its end.
void* openLibrary(const char* name) {
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        qCWarning(audioLibraryLog).noquote() << "No sound:" << dlerror();
    return library;
}

const AudioLibrary* openLibraries() {
    void* sdl = openLibrary("libSDL2-2.0.so.0");
    void* mixer = sdl ? openLibrary("libSDL2_mixer-2.0.so.0") : nullptr;
    // Each library opens only if the one before it did, so a null handle here means one of the
    // three failed.
    void* speech = mixer ? openLibrary("libespeak-ng.so.1") : nullptr;
    if (!speech)
        return nullptr;
    auto functions = std::make_unique<AudioLibrary>();
    bool complete = true;
    const auto find = [&](auto& function, const char* name) {
        for (void* library : {sdl, mixer, speech}) {
            if (void* found = dlsym(library, name)) {
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(found);
                return;
            }
        }
        qCWarning(audioLibraryLog) << "No sound: the audio libraries have no" << name;
        complete = false;
    };
#define BOPPLET_AUDIO_FIND(name) find(functions->name, #name);
    // Expands to one find per listed function. Any miss returns null, and the unique_ptr frees the
    // partial table.
    BOPPLET_AUDIO_FUNCTIONS(BOPPLET_AUDIO_FIND)
#undef BOPPLET_AUDIO_FIND
    return complete ? functions.release() : nullptr;
}

} // namespace

const AudioLibrary* audioLibrary() {
    // A function-local static initialises once and thread-safely, so a failed open is remembered
    // and never retried.
    static const AudioLibrary* const s_library = openLibraries();
    return s_library;
}

const AudioLibrary& audio() {
    return *audioLibrary();
}

} // namespace framework
