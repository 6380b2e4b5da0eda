#pragma once

#include "curl_library.h"

#include <memory>

namespace wendlow::net {

struct CurlEasyDeleter {
    const CurlApi* api = nullptr;
    void operator()(CURL* handle) const { api->curl_easy_cleanup(handle); }
};
struct CurlListDeleter {
    const CurlApi* api = nullptr;
    void operator()(curl_slist* list) const { api->curl_slist_free_all(list); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// A fresh easy handle, or null when libcurl has none to give.
CurlEasy makeCurlEasy(const CurlApi& api);

// Appends one line to a header list; the list stays owned by `list`. False when out of memory.
bool appendToList(const CurlApi& api, CurlList& list, const char* line);

} // namespace wendlow::net
