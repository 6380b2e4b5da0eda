#include "curl_handle.h"

namespace wendlow::net {

CurlEasy makeCurlEasy(const CurlApi& api) {
    return CurlEasy(api.curl_easy_init(), CurlEasyDeleter{&api});
}

bool appendToList(const CurlApi& api, CurlList& list, const char* line) {
    curl_slist* head = api.curl_slist_append(list.get(), line);
    if (head == nullptr) {
        return false;
    }
    if (!list) {
        list = CurlList(head, CurlListDeleter{&api}); // later appends keep this head
    }
    return true;
}

} // namespace wendlow::net
