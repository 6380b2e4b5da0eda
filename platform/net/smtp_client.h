#pragma once

#include "mail_message.h"
#include "text.h"

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

namespace wendlow {

namespace net {
class CurlLibrary;
struct CurlApi;
CurlLibrary& systemCurl();
} // namespace net

// How a connect ended.
enum class SmtpConnectResult {
    Connected,            // greeted, logged in where the server asks for it; the session is open
    LoginRefused,         // the server refused the account or the password
    Unreachable,          // no such host (or a text that is no host name), no network, nothing
                          // listening, or no TCP answer in time
    UntrustedCertificate, // the certificate does not verify, or is not for that host
    TimedOut,             // the server took the connection but did not answer in time
    NoEncryption,         // a login to make, and the server offers no STARTTLS or refuses it
    Cancelled,            // the caller's cancel flag was set
    Failed,               // anything else: a TLS handshake that broke, a reply that is no SMTP,
                          // no libcurl
};

// Sends plain-text mails through an SMTP server, logging in with the user's own account.
//
// smtpConnect opens one session. Port 465 speaks TLS from the first byte (SMTPS); ports 587 and
// 25 start in clear and switch with STARTTLS; any other port is tried with TLS from the first
// byte, and when the server answers that in clear, with STARTTLS on a new connection. With an
// account or password given, TLS is required: a server that does not offer STARTTLS or refuses
// it gets no login at all, so the password never crosses the network in clear. The server's
// certificate and host name are always checked against the system's certificate store; one that
// does not verify gets no login either. smtpSend then runs one mail transaction (MAIL FROM,
// RCPT TO, DATA) over that same session, which stays open afterwards for the next mail until the
// next connect or the client's end (both send QUIT).
//
// Time limits, all from the time-out given to smtpConnect (2000 ms in the program): the name
// lookup with the TCP connect, an SMTPS handshake, and each reply of the server may take that
// long (the connect and the handshake are checked about once a second, so they fail after 2 to
// 3 s); the whole login at most six times that. A closed port or a refused login fails at once,
// a server that never answers after about the time-out; nothing waits for ever.
class SmtpClient {
  public:
    // libcurl is loaded by the first connect, not here; without it every connect fails.
    explicit SmtpClient(net::CurlLibrary& curl = net::systemCurl());
    ~SmtpClient();
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    // Trust the certificate authorities in this PEM file instead of the system's store (tests
    // use a certificate authority of their own).
    void setCaFile(const QString& path);

    // A flag another thread may set to stop a connect or a send within about a second (every
    // wait is cut into short slices that look at it). Null: nothing stops them but their limits.
    void setCancel(const std::atomic<bool>* cancel);

    // Connected when the server greeted, took the login where it offers one, and the session is
    // open; otherwise why not. A connection still open is ended first.
    SmtpConnectResult smtpConnect(const Text& host, int port, const Text& user,
                                  const Text& password, int timeoutMs);

    // Sends one mail over the open session. `to`, `cc` and `bcc` are address texts (several
    // addresses separated by "," or ";"); cc and bcc go into the envelope only. Empty when the
    // server accepted the mail, otherwise a description of what failed (for logs, never shown).
    // Files given go along as attachments.
    Text smtpSend(const Text& subject, const Text& body, const Text& to, const Text& cc,
                  const Text& bcc, const Text& from, const Text& replyTo,
                  const std::vector<MailAttachment>& attachments = {});

  private:
    class Session;
    struct Attempt;
    Attempt attempt(const net::CurlApi& lib, const QByteArray& url, const Text& user,
                    const Text& password, int timeoutMs, bool tlsFromStart);
    net::CurlLibrary& curl_;
    std::unique_ptr<Session> session_;
    QString caFile_;
    const std::atomic<bool>* cancel_ = nullptr;
};

} // namespace wendlow
