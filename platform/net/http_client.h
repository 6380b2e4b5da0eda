#pragma once

#include "text.h"

#include <QString>

#include <atomic>

namespace wendlow {

namespace net {
class CurlLibrary;
CurlLibrary& systemCurl();
} // namespace net

// What a request brought back.
struct HttpReply {
    enum class Outcome {
        Ok,             // a 2xx answer; its body
        Failed,         // no answer: refused, unreachable, timed out, a broken transfer
        NotFound,       // an answer other than 2xx (an error page is no document)
        UnsafeRedirect, // sent elsewhere than to https on the same host, or too often
        Cancelled,      // stopped by the caller
    };
    Outcome outcome = Outcome::Failed;
    Text body;
};

// Fetches small documents over HTTP for the version check.
//
// Every request is bounded so that nothing waits for long: 2 s to connect, 5 s for the whole
// request, at most 64 KiB of body (a longer body gives its first 64 KiB), at most 3 redirects,
// each only to https on the host first asked (a redirect must never downgrade the answer or hand
// it to another host). A failed request therefore returns after at most about 5 s per hop. A
// request may run on any thread; a cancel flag set from another thread stops it within about a
// second.
class HttpClient {
  public:
    // libcurl is loaded by the first request, not here; without it every request fails.
    explicit HttpClient(net::CurlLibrary& curl = net::systemCurl());

    // Trust the certificate authorities in this PEM file instead of the system's store (tests
    // use a certificate authority of their own).
    void setCaFile(const QString& path) { caFile_ = path; }

    // A GET over HTTP/1.0. `cancel`, when given, is read while the request runs.
    HttpReply httpGet(const QString& url, const std::atomic<bool>* cancel = nullptr);

    static constexpr long connectTimeoutMs = 2000;
    static constexpr long requestTimeoutMs = 5000;
    static constexpr qsizetype maxBodyBytes = qsizetype{64} * 1024;
    static constexpr int maxRedirects = 3;

  private:
    struct Hop {
        HttpReply reply;
        QString location; // where a redirect points, absolute
    };
    Hop getOnce(const QByteArray& address, const std::atomic<bool>* cancel);

    net::CurlLibrary& curl_;
    QString caFile_;
};

} // namespace wendlow
