#include "http_client.h"

#include "curl_handle.h"

#include <QUrl>

namespace wendlow {

namespace {

// Collects the body and stops the transfer once the cap is reached.
struct BodySink {
    Text body;
    bool capped = false;
};

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t bytes = size * count;
    const qsizetype room = HttpClient::maxBodyBytes - sink->body.size();
    if (static_cast<qsizetype>(bytes) < room) {
        sink->body.append(data, static_cast<qsizetype>(bytes));
        return bytes;
    }
    sink->body.append(data, room);
    sink->capped = true;
    // Taking fewer bytes than offered makes libcurl end the transfer with a write error.
    return 0;
}

// Called by libcurl about once a second and at every bit of progress; non-zero aborts.
int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel != nullptr && cancel->load() ? 1 : 0;
}

bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

HttpClient::HttpClient(net::CurlLibrary& curl) : curl_(curl) {}

HttpReply HttpClient::httpGet(const QString& url, const std::atomic<bool>* cancel) {
    // Percent-encoded, so a path with Chinese characters goes out as the server expects.
    const QUrl first(url);
    if (!first.isValid() || first.host().isEmpty()) {
        return {};
    }
    QUrl address = first;
    for (int hop = 0; hop <= maxRedirects; ++hop) {
        Hop got = getOnce(address.toEncoded(), cancel);
        if (got.location.isEmpty()) {
            return std::move(got.reply);
        }
        const QUrl next(got.location);
        if (hop == maxRedirects || next.scheme() != QLatin1String("https") ||
            next.host().compare(first.host(), Qt::CaseInsensitive) != 0) {
            return {HttpReply::Outcome::UnsafeRedirect, {}};
        }
        address = next;
    }
    return {HttpReply::Outcome::UnsafeRedirect, {}};
}

HttpClient::Hop HttpClient::getOnce(const QByteArray& address, const std::atomic<bool>* cancel) {
    // Without libcurl the request fails like one that finds no server.
    const net::CurlApi* loaded = curl_.api();
    if (loaded == nullptr) {
        return {};
    }
    const net::CurlApi& lib = *loaded;
    net::CurlEasy easy = net::makeCurlEasy(lib);
    if (!easy) {
        return {};
    }
    net::CurlList headers;
    // "no-cache" in both the HTTP/1.0 and the HTTP/1.1 spelling, so no cache on the way answers.
    if (!net::appendToList(lib, headers, "Accept: */*") ||
        !net::appendToList(lib, headers, "Pragma: no-cache") ||
        !net::appendToList(lib, headers, "Cache-Control: no-cache")) {
        return {};
    }
    BodySink sink;
    const QByteArray caFile = caFile_.toLocal8Bit();

    CURL* h = easy.get();
    lib.setText(h, CURLOPT_URL, address.constData());
    lib.setText(h, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.setLong(h, CURLOPT_HTTPGET, 1L);
    lib.setLong(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    lib.setList(h, CURLOPT_HTTPHEADER, headers.get());
    lib.setText(h, CURLOPT_USERAGENT, "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
    // Redirects are judged here, one hop at a time.
    lib.setLong(h, CURLOPT_FOLLOWLOCATION, 0L);
    lib.setLong(h, CURLOPT_SSL_VERIFYPEER, 1L);
    lib.setLong(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty()) {
        lib.setText(h, CURLOPT_CAINFO, caFile.constData());
    }
    lib.setLong(h, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    lib.setLong(h, CURLOPT_TIMEOUT_MS, requestTimeoutMs);
    // Timeouts must not rely on signals: the clients may run on any thread.
    lib.setLong(h, CURLOPT_NOSIGNAL, 1L);
    lib.setCallback(h, CURLOPT_WRITEFUNCTION, &collectBody);
    lib.setPointer(h, CURLOPT_WRITEDATA, &sink);
    lib.setLong(h, CURLOPT_NOPROGRESS, 0L);
    lib.setCallback(h, CURLOPT_XFERINFOFUNCTION, &checkCancel);
    lib.setPointer(h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));

    const CURLcode result = lib.curl_easy_perform(h);
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        return {{HttpReply::Outcome::Cancelled, {}}, {}};
    }
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && sink.capped)) {
        return {};
    }
    long status = 0;
    lib.curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (isRedirect(status)) {
        char* location = nullptr;
        lib.curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
        if (location == nullptr) {
            return {{HttpReply::Outcome::NotFound, {}}, {}};
        }
        return {{}, QString::fromUtf8(location)};
    }
    if (status < 200 || status > 299) {
        return {{HttpReply::Outcome::NotFound, std::move(sink.body)}, {}};
    }
    return {{HttpReply::Outcome::Ok, std::move(sink.body)}, {}};
}

} // namespace wendlow
