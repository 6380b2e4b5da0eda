#include "curl_library.h"

namespace wendlow::net {

CurlLibrary& systemCurl() {
    static CurlLibrary library("libcurl.so.4");
    return library;
}

} // namespace wendlow::net
