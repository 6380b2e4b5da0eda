#include "curl_library.h"

namespace wendlow::net {

CurlLibrary::~CurlLibrary() {
    if (library_) {
        api_.curl_global_cleanup();
    }
}

const CurlApi* CurlLibrary::api() {
    std::call_once(once_, [this] {
        auto library = std::make_unique<SharedLibrary>(soname_);
        if (*library && WENDLOW_RESOLVE_ALL(*library, api_, WENDLOW_CURL_FUNCTIONS) &&
            api_.curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {
            library_ = std::move(library);
        }
    });
    return library_ ? &api_ : nullptr;
}

CurlLibrary& systemCurl() {
    static CurlLibrary library("libcurl.so.4");
    return library;
}

} // namespace wendlow::net
