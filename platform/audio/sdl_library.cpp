#include "sdl_library.h"

namespace wendlow {

SdlLibrary& systemSdl() {
    static SdlLibrary library("libSDL2-2.0.so.0");
    return library;
}

} // namespace wendlow
