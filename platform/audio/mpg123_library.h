#pragma once

#include "loaded_library.h"

#include <mpg123.h>

namespace wendlow {

// The libmpg123 functions the player calls.
#define WENDLOW_MPG123_FUNCTIONS(X)                                                                \
    X(mpg123_init)                                                                                 \
    X(mpg123_new)                                                                                  \
    X(mpg123_delete)                                                                               \
    X(mpg123_param)                                                                                \
    X(mpg123_format_none)                                                                          \
    X(mpg123_rates)                                                                                \
    X(mpg123_format)                                                                               \
    X(mpg123_open_fd)                                                                              \
    X(mpg123_getformat)                                                                            \
    X(mpg123_read)                                                                                 \
    X(mpg123_seek)

// libmpg123's functions as found in the library, called as `api.mpg123_read(...)`.
struct Mpg123Api {
    WENDLOW_MPG123_FUNCTIONS(WENDLOW_DECLARE_FUNCTION)

    bool resolve(const SharedLibrary& library) {
        return WENDLOW_RESOLVE_ALL(library, *this, WENDLOW_MPG123_FUNCTIONS);
    }
    bool setUp() const { return mpg123_init() == MPG123_OK; }
};

// libmpg123, loaded and initialised when music first plays.
class Mpg123Library final : public LoadedLibrary<Mpg123Api> {
  public:
    using LoadedLibrary::LoadedLibrary;
};

// The system's libmpg123 ("libmpg123.so.0"), loaded on first use.
Mpg123Library& systemMpg123();

} // namespace wendlow
