#pragma once

#include "loaded_library.h"

#include <curl/curl.h>

namespace wendlow::net {

// The libcurl functions the clients call.
#define WENDLOW_CURL_FUNCTIONS(X)                                                                  \
    X(curl_global_init)                                                                            \
    X(curl_global_cleanup)                                                                         \
    X(curl_easy_init)                                                                              \
    X(curl_easy_cleanup)                                                                           \
    X(curl_easy_setopt)                                                                            \
    X(curl_easy_perform)                                                                           \
    X(curl_easy_getinfo)                                                                           \
    X(curl_easy_send)                                                                              \
    X(curl_easy_recv)                                                                              \
    X(curl_easy_strerror)                                                                          \
    X(curl_slist_append)                                                                           \
    X(curl_slist_free_all)

// libcurl's functions as found in the library, called as `api.curl_easy_perform(...)`.
struct CurlApi {
    WENDLOW_CURL_FUNCTIONS(WENDLOW_DECLARE_FUNCTION)

    bool resolve(const SharedLibrary& library) {
        return WENDLOW_RESOLVE_ALL(library, *this, WENDLOW_CURL_FUNCTIONS);
    }
    // libcurl is set up for the whole process by the first transfer that needs it, and undone
    // when the library object goes.
    bool setUp() const { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }
    void tearDown() const { curl_global_cleanup(); }

    // curl_easy_setopt takes its value through "...", where nothing checks its type: each of
    // these passes exactly the type libcurl reads for that kind of option.
    CURLcode setLong(CURL* curl, CURLoption option, long value) const {
        return curl_easy_setopt(curl, option, value);
    }
    CURLcode setOffset(CURL* curl, CURLoption option, curl_off_t value) const {
        return curl_easy_setopt(curl, option, value);
    }
    CURLcode setText(CURL* curl, CURLoption option, const char* value) const {
        return curl_easy_setopt(curl, option, const_cast<char*>(value));
    }
    CURLcode setList(CURL* curl, CURLoption option, curl_slist* value) const {
        return curl_easy_setopt(curl, option, value);
    }
    // The data handed to a callback.
    CURLcode setPointer(CURL* curl, CURLoption option, void* value) const {
        return curl_easy_setopt(curl, option, value);
    }
    CURLcode setCallback(CURL* curl, CURLoption option, curl_write_callback value) const {
        return curl_easy_setopt(curl, option, value);
    }
    CURLcode setCallback(CURL* curl, CURLoption option, curl_xferinfo_callback value) const {
        return curl_easy_setopt(curl, option, value);
    }
    CURLcode setCallback(CURL* curl, CURLoption option, curl_sockopt_callback value) const {
        return curl_easy_setopt(curl, option, value);
    }
};

// libcurl, loaded and set up when the first mail or request needs it.
class CurlLibrary final : public LoadedLibrary<CurlApi> {
  public:
    using LoadedLibrary::LoadedLibrary;
};

// The system's libcurl ("libcurl.so.4"), loaded on first use.
CurlLibrary& systemCurl();

} // namespace wendlow::net
