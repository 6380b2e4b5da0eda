#pragma once

#include "shared_library.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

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
};

// libcurl, loaded and set up for the whole process by the first transfer that needs it, and
// undone when this object goes.
class CurlLibrary {
  public:
    explicit CurlLibrary(const char* soname) : soname_(soname) {}
    ~CurlLibrary();
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    // Loads the library on the first call, from whichever thread. Null when it is not
    // installed, lacks one of the functions, or does not initialise; every later call answers
    // the same without trying again.
    const CurlApi* api();

  private:
    const char* soname_;
    std::once_flag once_;
    std::unique_ptr<SharedLibrary> library_; // set once the library is usable
    CurlApi api_;
};

// The system's libcurl ("libcurl.so.4"), loaded on first use.
CurlLibrary& systemCurl();

} // namespace wendlow::net
