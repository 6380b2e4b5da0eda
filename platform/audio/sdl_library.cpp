#include "sdl_library.h"

namespace wendlow {

const SdlApi* SdlLibrary::api() {
    std::call_once(once_, [this] {
        auto library = std::make_unique<SharedLibrary>(soname_);
        if (*library && WENDLOW_RESOLVE_ALL(*library, api_, WENDLOW_SDL_FUNCTIONS)) {
            library_ = std::move(library);
        }
    });
    return library_ ? &api_ : nullptr;
}

SdlLibrary& systemSdl() {
    static SdlLibrary library("libSDL2-2.0.so.0");
    return library;
}

} // namespace wendlow
