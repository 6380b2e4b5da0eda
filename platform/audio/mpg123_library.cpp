#include "mpg123_library.h"

namespace wendlow {

const Mpg123Api* Mpg123Library::api() {
    std::call_once(once_, [this] {
        auto library = std::make_unique<SharedLibrary>(soname_);
        if (*library && WENDLOW_RESOLVE_ALL(*library, api_, WENDLOW_MPG123_FUNCTIONS) &&
            api_.mpg123_init() == MPG123_OK) {
            library_ = std::move(library);
        }
    });
    return library_ ? &api_ : nullptr;
}

Mpg123Library& systemMpg123() {
    static Mpg123Library library("libmpg123.so.0");
    return library;
}

} // namespace wendlow
