#pragma once

// Private to the framework's audio files (the mixer, sounds and speech): the SDL, SDL_mixer and
// espeak-ng functions they call, reached through the libraries opened at run time.

#include <SDL.h>
#include <SDL_mixer.h>
#include <espeak-ng/espeak_ng.h>

namespace framework {

// Every library function the audio files call, by its own name.
#define BOPPLET_AUDIO_FUNCTIONS(X)                                                                 \
    X(SDL_AudioStreamAvailable)                                                                    \
    X(SDL_AudioStreamClear)                                                                        \
    X(SDL_AudioStreamFlush)                                                                        \
    X(SDL_AudioStreamGet)                                                                          \
    X(SDL_AudioStreamPut)                                                                          \
    X(SDL_FreeAudioStream)                                                                         \
    X(SDL_FreeWAV)                                                                                 \
    X(SDL_GetCurrentAudioDriver)                                                                   \
    X(SDL_GetError)                                                                                \
    X(SDL_InitSubSystem)                                                                           \
    X(SDL_LoadWAV_RW)                                                                              \
    X(SDL_NewAudioStream)                                                                          \
    X(SDL_QuitSubSystem)                                                                           \
    X(SDL_RWFromConstMem)                                                                          \
    X(SDL_SetHint)                                                                                 \
    X(SDL_SetHintWithPriority)                                                                     \
    X(SDL_realloc)                                                                                 \
    X(Mix_AllocateChannels)                                                                        \
    X(Mix_CloseAudio)                                                                              \
    X(Mix_FreeChunk)                                                                               \
    X(Mix_GetChunk)                                                                                \
    X(Mix_HaltChannel)                                                                             \
    X(Mix_LoadWAV_RW)                                                                              \
    X(Mix_OpenAudio)                                                                               \
    X(Mix_PlayChannel)                                                                             \
    X(Mix_Playing)                                                                                 \
    X(Mix_QuerySpec)                                                                               \
    X(Mix_QuickLoad_RAW)                                                                           \
    X(Mix_RegisterEffect)                                                                          \
    X(Mix_ReserveChannels)                                                                         \
    X(Mix_SetPanning)                                                                              \
    X(Mix_SetPostMix)                                                                              \
    X(Mix_UnregisterEffect)                                                                        \
    X(espeak_SetSynthCallback)                                                                     \
    X(espeak_ng_ClearErrorContext)                                                                 \
    X(espeak_ng_GetSampleRate)                                                                     \
    X(espeak_ng_GetStatusCodeMessage)                                                              \
    X(espeak_ng_Initialize)                                                                        \
    X(espeak_ng_InitializeOutput)                                                                  \
    X(espeak_ng_InitializePath)                                                                    \
    X(espeak_ng_SetVoiceByName)                                                                    \
    X(espeak_ng_Synthesize)

struct AudioLibrary {
#define BOPPLET_AUDIO_POINTER(name) decltype(&::name) name = nullptr;
    BOPPLET_AUDIO_FUNCTIONS(BOPPLET_AUDIO_POINTER)
#undef BOPPLET_AUDIO_POINTER
};

// SDL, SDL_mixer and espeak-ng, with the many sound libraries they pull in, are opened at the
// first sound instead of with the program: opening them took a third of the time to the first
// window. The functions, opened at the first call; nil, with a warning logged, when a library or
// one of its functions is missing: then the program has no sound.
const AudioLibrary* audioLibrary();
// The functions, where the mixer is open (AudioMixer::acquire() answered one), so the
// libraries are there.
const AudioLibrary& audio();

} // namespace framework
