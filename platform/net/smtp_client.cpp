#include "smtp_client.h"

#include "curl_handle.h"
#include "mail_message.h"
#include "smtp_address.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QRandomGenerator>
#include <QUrl>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>
#include <vector>

namespace wendlow {

namespace {

constexpr qsizetype maxReplyBytes = qsizetype{64} * 1024;

struct Reply {
    int code = 0;
    Text text; // every line of the reply, without the final line end
    bool positive() const { return code >= 200 && code < 300; }
};

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

bool isIpv6Character(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
           c == '.';
}

// The host as it goes into the URL (IDN names in their ASCII form, IPv6 in brackets), or empty
// when it is no host name at all: a text holding "/", "@" or blanks must not be read as a URL of
// another meaning.
QByteArray urlHost(const Text& host) {
    QString name = toUnicode(host).trimmed();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))) {
        name = name.mid(1, name.size() - 2);
    }
    if (name.contains(QLatin1Char(':'))) {
        const QByteArray address = name.toLatin1();
        const bool valid =
            !address.isEmpty() && std::all_of(address.begin(), address.end(), isIpv6Character);
        return valid ? '[' + address + ']' : QByteArray();
    }
    const QByteArray ace = QUrl::toAce(name);
    const bool valid = !ace.isEmpty() && std::all_of(ace.begin(), ace.end(), isHostCharacter);
    return valid ? ace : QByteArray();
}

// The addresses of a recipient text: split at "," and ";", blanks around each removed.
QList<Text> addressList(const Text& text) {
    QList<Text> addresses;
    Text current;
    for (const char c : text + ',') {
        if (c == ',' || c == ';') {
            current = current.trimmed();
            if (!current.isEmpty()) {
                addresses.append(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    return addresses;
}

// An address may go into an SMTP command only if it cannot end the command or the path early.
bool isSafeAddress(const Text& address) {
    return std::none_of(address.begin(), address.end(), [](char c) {
        return c == '\r' || c == '\n' || c == '\0' || c == '<' || c == '>';
    });
}

// Lines starting with "." get a second one, and the mail ends with the lone "." line.
Text dotStuffed(const Text& mail) {
    Text out;
    out.reserve(mail.size() + 64);
    bool lineStart = true;
    for (const char c : mail) {
        if (lineStart && c == '.') {
            out += '.';
        }
        out += c;
        lineStart = c == '\n';
    }
    if (!out.endsWith("\r\n")) {
        out += "\r\n";
    }
    out += ".\r\n";
    return out;
}

Text newMessageId(const Text& from) {
    const qsizetype at = from.lastIndexOf('@');
    Text domain = at >= 0 ? from.mid(at + 1).trimmed() : Text();
    if (domain.isEmpty() || !std::all_of(domain.begin(), domain.end(), isHostCharacter)) {
        domain = "localhost";
    }
    quint32 random[4];
    QRandomGenerator::system()->fillRange(random);
    const Text unique = QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex();
    return QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '.' + unique + '@' + domain;
}

// Greeting, EHLO, STARTTLS, TLS handshake, EHLO again, AUTH.
constexpr long loginSteps = 6;

// Ends the login when the TCP connection is not up within the time-out, or when the server,
// once connected, has sent nothing for the time-out: libcurl limits the wait for each SMTP reply
// itself, but not the wait for a TLS handshake (an SMTPS server that takes the connection and
// never answers the handshake would otherwise have only the whole login's limit). Every wait of
// the login is one for the server, so a silence that long is a server that does not answer.
struct ConnectWatch {
    enum class Stall { None, TcpConnect, Silence, Cancelled };

    QElapsedTimer started;
    qint64 limitMs;
    const std::atomic<bool>* cancel = nullptr;
    std::vector<curl_socket_t> sockets; // every socket libcurl made, to look at their TCP state
    Stall stall = Stall::None;

    static int check(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* watch = static_cast<ConnectWatch*>(self);
        watch->stall = watch->stalled();
        return watch->stall == Stall::None ? 0 : 1;
    }

    static int socketMade(void* self, curl_socket_t socket, curlsocktype) {
        static_cast<ConnectWatch*>(self)->sockets.push_back(socket);
        return CURL_SOCKOPT_OK;
    }

    Stall stalled() const {
        if (cancel != nullptr && cancel->load()) {
            return Stall::Cancelled;
        }
        bool connected = false;
        quint32 silentMs = std::numeric_limits<quint32>::max();
        for (const curl_socket_t socket : sockets) {
            tcp_info info{};
            socklen_t size = sizeof info;
            if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
                info.tcpi_state == TCP_ESTABLISHED) {
                connected = true;
                // Since the last byte from the server, or since the connect when none came yet.
                silentMs = std::min(silentMs, info.tcpi_last_data_recv);
            }
        }
        if (!connected) {
            return started.elapsed() >= limitMs ? Stall::TcpConnect : Stall::None;
        }
        return silentMs >= limitMs ? Stall::Silence : Stall::None;
    }
};

Text curlFailure(const net::CurlApi& lib, const char* step, CURLcode code) {
    return Text(step) + ": " + lib.curl_easy_strerror(code);
}

} // namespace

// One logged-in SMTP session: libcurl did the connect, TLS and login, and keeps the connection
// for us (connect-only mode); the mail transaction runs over it with curl_easy_send/recv, so it
// shares the session's TLS layer.
class SmtpClient::Session {
  public:
    Session(const net::CurlApi& lib, net::CurlEasy curl, curl_socket_t socket, int timeoutMs,
            const std::atomic<bool>* cancel)
        : lib_(lib), curl_(std::move(curl)), socket_(socket), timeoutMs_(timeoutMs),
          cancel_(cancel) {}

    // One command and its reply; false (with `error` set) when the exchange itself failed.
    bool command(const Text& line, Reply& reply, Text& error) {
        return sendAll(line + "\r\n", error) && readReply(reply, error);
    }

    bool sendAll(const Text& bytes, Text& error) {
        qsizetype pos = 0;
        while (pos < bytes.size()) {
            size_t sent = 0;
            const CURLcode code =
                lib_.curl_easy_send(curl_.get(), bytes.constData() + pos,
                                    static_cast<size_t>(bytes.size() - pos), &sent);
            if (code == CURLE_OK) {
                pos += static_cast<qsizetype>(sent);
            } else if (code == CURLE_AGAIN) {
                if (!waitFor(POLLOUT, QDeadlineTimer(timeoutMs_))) {
                    error = "server took no data within the time-out";
                    return false;
                }
            } else {
                error = curlFailure(lib_, "send", code);
                return false;
            }
        }
        return true;
    }

    bool readReply(Reply& reply, Text& error) {
        const QDeadlineTimer deadline(timeoutMs_);
        for (;;) {
            if (takeReply(reply, error)) {
                return true;
            }
            if (!error.isEmpty()) {
                return false;
            }
            char buffer[16384];
            size_t received = 0;
            const CURLcode code =
                lib_.curl_easy_recv(curl_.get(), buffer, sizeof buffer, &received);
            if (code == CURLE_OK) {
                if (received == 0) {
                    error = "server closed the connection";
                    return false;
                }
                pending_.append(buffer, static_cast<qsizetype>(received));
            } else if (code == CURLE_AGAIN) {
                if (!waitFor(POLLIN, deadline)) {
                    error = "no reply within the time-out";
                    return false;
                }
            } else {
                error = curlFailure(lib_, "receive", code);
                return false;
            }
        }
    }

  private:
    // Takes one complete reply (its continuation lines "NNN-" and the last line "NNN ") from the
    // received bytes. False when none is complete yet; `error` is set when the bytes are no reply.
    bool takeReply(Reply& reply, Text& error) {
        qsizetype lineStart = 0;
        for (;;) {
            const qsizetype lineEnd = pending_.indexOf('\n', lineStart);
            if (lineEnd < 0) {
                if (pending_.size() > maxReplyBytes) {
                    error = "reply too long";
                }
                return false;
            }
            const bool last = lineEnd - lineStart < 4 || pending_[lineStart + 3] != '-';
            if (!last) {
                lineStart = lineEnd + 1;
                continue;
            }
            bool numeric = false;
            reply.code = pending_.mid(lineStart, 3).toInt(&numeric);
            reply.text = pending_.left(lineEnd).trimmed();
            pending_.remove(0, lineEnd + 1);
            if (!numeric) {
                error = "malformed reply: " + reply.text;
                return false;
            }
            return true;
        }
    }

    // Waits in short slices, so that a cancel is seen within a fifth of a second.
    bool waitFor(short events, const QDeadlineTimer& deadline) {
        for (;;) {
            if (cancel_ != nullptr && cancel_->load()) {
                return false;
            }
            pollfd entry{socket_, events, 0};
            const auto slice = std::min<qint64>(deadline.remainingTime(), 200);
            const int ready = poll(&entry, 1, static_cast<int>(slice));
            if (ready > 0) {
                return true;
            }
            if (ready < 0 && errno != EINTR) {
                return false;
            }
            if (deadline.hasExpired()) {
                return false;
            }
        }
    }

    const net::CurlApi& lib_;
    net::CurlEasy curl_; // its cleanup sends QUIT and closes the connection
    curl_socket_t socket_;
    int timeoutMs_;
    const std::atomic<bool>* cancel_;
    Text pending_;
};

// One connect and login with one way of TLS: its result, and whether the server answered a TLS
// handshake with something that is no TLS (so that STARTTLS on a new connection may do).
struct SmtpClient::Attempt {
    SmtpConnectResult result = SmtpConnectResult::Failed;
    bool notTls = false;
};

SmtpClient::SmtpClient(net::CurlLibrary& curl) : curl_(curl) {}

SmtpClient::~SmtpClient() = default;

void SmtpClient::setCancel(const std::atomic<bool>* cancel) {
    cancel_ = cancel;
}

void SmtpClient::setCaFile(const QString& path) {
    caFile_ = path;
}

SmtpConnectResult SmtpClient::smtpConnect(const Text& host, int port, const Text& user,
                                          const Text& password, int timeoutMs) {
    session_.reset();
    const QByteArray hostPart = urlHost(host);
    // A text that is no host name has no server to reach, as one that names no known host.
    if (hostPart.isEmpty() || port < 1 || port > 65535) {
        return SmtpConnectResult::Unreachable;
    }
    const net::CurlApi* loaded = curl_.api();
    if (loaded == nullptr) {
        return SmtpConnectResult::Failed;
    }
    const QByteArray where = hostPart + ':' + QByteArray::number(port);
    const QByteArray smtps = "smtps://" + where;
    const QByteArray smtp = "smtp://" + where;
    // A limit of 0 would mean libcurl's own (minutes); the smallest real limit is 1 ms.
    timeoutMs = std::max(timeoutMs, 1);
    if (port == kSmtpsPort) {
        return attempt(*loaded, smtps, user, password, timeoutMs, true).result;
    }
    if (port == 587 || port == 25) {
        return attempt(*loaded, smtp, user, password, timeoutMs, false).result;
    }
    // Another port may be either; a server that starts in clear shows it at the first reply, so
    // trying TLS first costs one short exchange, while waiting for a greeting from a server that
    // waits for a handshake would cost the whole time-out.
    const Attempt tls = attempt(*loaded, smtps, user, password, timeoutMs, true);
    return tls.notTls ? attempt(*loaded, smtp, user, password, timeoutMs, false).result
                      : tls.result;
}

SmtpClient::Attempt SmtpClient::attempt(const net::CurlApi& lib, const QByteArray& url,
                                        const Text& user, const Text& password, int timeoutMs,
                                        bool tlsFromStart) {
    net::CurlEasy curl = net::makeCurlEasy(lib);
    if (!curl) {
        return {};
    }
    // SASL expects UTF-8; the account comes in as GBK like every text of the program.
    const QByteArray userUtf8 = toUnicode(user).toUtf8();
    const QByteArray passwordUtf8 = toUnicode(password).toUtf8();
    const QByteArray caFile = caFile_.toLocal8Bit();

    CURL* h = curl.get();
    lib.setText(h, CURLOPT_URL, url.constData());
    lib.setText(h, CURLOPT_PROTOCOLS_STR, tlsFromStart ? "smtps" : "smtp");
    lib.setText(h, CURLOPT_USERNAME, userUtf8.constData());
    lib.setText(h, CURLOPT_PASSWORD, passwordUtf8.constData());
    // STARTTLS whenever the server offers it. A password never crosses the network in clear:
    // with a login to make, a server without STARTTLS, or one that refuses it, is refused.
    const bool login = !user.isEmpty() || !password.isEmpty();
    if (!tlsFromStart) {
        lib.setLong(h, CURLOPT_USE_SSL, static_cast<long>(login ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    }
    // libcurl's defaults, set all the same: there is no way to turn the checks off.
    lib.setLong(h, CURLOPT_SSL_VERIFYPEER, 1L);
    lib.setLong(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty()) {
        lib.setText(h, CURLOPT_CAINFO, caFile.constData());
    }
    // Greeting, EHLO, STARTTLS and AUTH only; the mail transaction is ours.
    lib.setLong(h, CURLOPT_CONNECT_ONLY, 1L);
    // Each step of the login has the time-out: the name lookup with the TCP connect, and each
    // answer of the server, the TLS handshake's too (watched by the progress callback, which
    // libcurl calls about once a second); the whole login gets one step's time for each of its
    // steps.
    ConnectWatch watch{QElapsedTimer(), timeoutMs, cancel_, {}};
    watch.started.start();
    lib.setCallback(h, CURLOPT_SOCKOPTFUNCTION, &ConnectWatch::socketMade);
    lib.setPointer(h, CURLOPT_SOCKOPTDATA, &watch);
    lib.setLong(h, CURLOPT_NOPROGRESS, 0L);
    lib.setCallback(h, CURLOPT_XFERINFOFUNCTION, &ConnectWatch::check);
    lib.setPointer(h, CURLOPT_XFERINFODATA, &watch);
    lib.setLong(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>((timeoutMs + 999) / 1000));
    lib.setLong(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs) * loginSteps);
    lib.setLong(h, CURLOPT_NOSIGNAL, 1L);

    const CURLcode code = lib.curl_easy_perform(h);
    // libcurl notes the local port once the TCP connection is up, even when TLS then fails.
    long localPort = 0;
    lib.curl_easy_getinfo(h, CURLINFO_LOCAL_PORT, &localPort);
    const bool tcpConnected = localPort != 0;
    switch (code) {
    case CURLE_OK:
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return {SmtpConnectResult::Unreachable};
    case CURLE_ABORTED_BY_CALLBACK:
        if (watch.stall == ConnectWatch::Stall::Cancelled) {
            return {SmtpConnectResult::Cancelled};
        }
        return {watch.stall == ConnectWatch::Stall::TcpConnect ? SmtpConnectResult::Unreachable
                                                               : SmtpConnectResult::TimedOut};
    case CURLE_OPERATION_TIMEDOUT:
        return {tcpConnected ? SmtpConnectResult::TimedOut : SmtpConnectResult::Unreachable};
    case CURLE_LOGIN_DENIED:
        return {SmtpConnectResult::LoginRefused};
    case CURLE_PEER_FAILED_VERIFICATION:
        return {SmtpConnectResult::UntrustedCertificate};
    case CURLE_USE_SSL_FAILED:
        return {SmtpConnectResult::NoEncryption};
    case CURLE_SSL_CONNECT_ERROR:
        // The TLS layer read something that is no TLS; a server in clear sends its greeting.
        return {SmtpConnectResult::Failed, tlsFromStart && tcpConnected};
    default:
        return {};
    }
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (lib.curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK ||
        socket == CURL_SOCKET_BAD) {
        return {};
    }
    session_ = std::make_unique<Session>(lib, std::move(curl), socket, timeoutMs, cancel_);
    return {SmtpConnectResult::Connected};
}

Text SmtpClient::smtpSend(const Text& subject, const Text& body, const Text& to, const Text& cc,
                          const Text& bcc, const Text& from, const Text& replyTo,
                          const std::vector<MailAttachment>& attachments) {
    if (!session_) {
        return "not connected";
    }
    const QList<Text> recipients = addressList(to) + addressList(cc) + addressList(bcc);
    if (addressList(to).isEmpty()) {
        return "no recipient address";
    }
    const Text sender = from.trimmed();
    for (const Text& address : recipients + QList<Text>{sender}) {
        if (!isSafeAddress(address)) {
            return "address not usable: " + address;
        }
    }

    MailHeader header;
    header.from = from;
    // Several recipients are one list in the header, separated as mail readers expect.
    header.to = addressList(to).join(", ");
    header.replyTo = replyTo;
    header.subject = subject;
    header.date = QDateTime::currentDateTime();
    header.messageId = newMessageId(sender);
    const Text mail =
        dotStuffed(attachments.empty() ? composePlainMail(header, body)
                                       : composeMailWithAttachments(header, body, attachments));

    Reply reply;
    Text error;
    // Any refusal after MAIL FROM leaves a transaction open; RSET clears it so the session can
    // carry the next mail. An exchange that failed in itself leaves the session unusable.
    auto refused = [&](const Text& step) {
        Text description = step + " refused: " + reply.text;
        Reply ignored;
        Text resetError;
        if (!session_->command("RSET", ignored, resetError)) {
            session_.reset();
        }
        return description;
    };
    auto broken = [&](const Text& step) {
        session_.reset();
        return step + ": " + error;
    };

    if (!session_->command("MAIL FROM:<" + sender + '>', reply, error)) {
        return broken("MAIL FROM");
    }
    if (!reply.positive()) {
        return refused("MAIL FROM");
    }
    for (const Text& address : recipients) {
        if (!session_->command("RCPT TO:<" + address + '>', reply, error)) {
            return broken("RCPT TO");
        }
        if (!reply.positive()) {
            return refused("RCPT TO <" + address + '>');
        }
    }
    if (!session_->command("DATA", reply, error)) {
        return broken("DATA");
    }
    if (reply.code != 354) {
        return refused("DATA");
    }
    if (!session_->sendAll(mail, error) || !session_->readReply(reply, error)) {
        return broken("message");
    }
    if (!reply.positive()) {
        return "message refused: " + reply.text;
    }
    return {};
}

} // namespace wendlow
