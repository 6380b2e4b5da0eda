#pragma once

#include "shared_library.h"

#include <mpg123.h>

#include <memory>
#include <mutex>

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
    X(mpg123_open)                                                                                 \
    X(mpg123_getformat)                                                                            \
    X(mpg123_read)                                                                                 \
    X(mpg123_seek)

// libmpg123's functions as found in the library, called as `api.mpg123_read(...)`.
struct Mpg123Api {
    WENDLOW_MPG123_FUNCTIONS(WENDLOW_DECLARE_FUNCTION)
};

// libmpg123, loaded and initialised when music first plays.
class Mpg123Library {
  public:
    explicit Mpg123Library(const char* soname) : soname_(soname) {}
    Mpg123Library(const Mpg123Library&) = delete;
    Mpg123Library& operator=(const Mpg123Library&) = delete;

    // Loads the library on the first call, from whichever thread. Null when it is not
    // installed, lacks one of the functions, or does not initialise; every later call answers
    // the same without trying again.
    const Mpg123Api* api();

  private:
    const char* soname_;
    std::once_flag once_;
    std::unique_ptr<SharedLibrary> library_;
    Mpg123Api api_;
};

// The system's libmpg123 ("libmpg123.so.0"), loaded on first use.
Mpg123Library& systemMpg123();

} // namespace wendlow
