#pragma once

#include "shared_library.h"

#include <SDL.h>

#include <memory>
#include <mutex>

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
};

// SDL2, loaded when music first plays. Its subsystems are set up by those who use them.
class SdlLibrary {
  public:
    explicit SdlLibrary(const char* soname) : soname_(soname) {}
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;

    // Loads the library on the first call, from whichever thread. Null when it is not installed
    // or lacks one of the functions; every later call answers the same without trying again.
    const SdlApi* api();

  private:
    const char* soname_;
    std::once_flag once_;
    std::unique_ptr<SharedLibrary> library_;
    SdlApi api_;
};

// The system's SDL2 ("libSDL2-2.0.so.0"), loaded on first use.
SdlLibrary& systemSdl();

} // namespace wendlow
