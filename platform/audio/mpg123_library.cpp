#include "mpg123_library.h"

namespace wendlow {

Mpg123Library& systemMpg123() {
    static Mpg123Library library("libmpg123.so.0");
    return library;
}

} // namespace wendlow
