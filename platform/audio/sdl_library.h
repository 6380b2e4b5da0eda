#pragma once

#include "loaded_library.h"

#include <SDL.h>

namespace wendlow {

// The SDL2 functions the sound output and the sample-rate converter call.
#define WENDLOW_SDL_FUNCTIONS(X)                                                                   \
    X(SDL_SetHint)                                                                                 \
    X(SDL_InitSubSystem)                                                                           \
    X(SDL_QuitSubSystem)                                                                           \
    X(SDL_OpenAudioDevice)                                                                         \
    X(SDL_PauseAudioDevice)                                                                        \
    X(SDL_CloseAudioDevice)                                                                        \
    X(SDL_TLSCleanup)                                                                              \
    X(SDL_NewAudioStream)                                                                          \
    X(SDL_AudioStreamPut)                                                                          \
    X(SDL_AudioStreamGet)                                                                          \
    X(SDL_AudioStreamFlush)                                                                        \
    X(SDL_FreeAudioStream)

// SDL2's functions as found in the library, called as `api.SDL_OpenAudioDevice(...)`.
struct SdlApi {
    WENDLOW_SDL_FUNCTIONS(WENDLOW_DECLARE_FUNCTION)

    bool resolve(const SharedLibrary& library) {
        return WENDLOW_RESOLVE_ALL(library, *this, WENDLOW_SDL_FUNCTIONS);
    }
};

// SDL2, loaded when music first plays. Its subsystems are set up by those who use them.
class SdlLibrary final : public LoadedLibrary<SdlApi> {
  public:
    using LoadedLibrary::LoadedLibrary;
};

// The system's SDL2 ("libSDL2-2.0.so.0"), loaded on first use.
SdlLibrary& systemSdl();

} // namespace wendlow
