#include "smtp_address.h"

#include <algorithm>

namespace wendlow {

namespace {

// 1 to 65535 in ASCII digits only: no sign, blank or full-width digit slips through.
std::optional<int> portNumber(const QString& text) {
    if (text.isEmpty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        })) {
        return std::nullopt;
    }
    const int port = text.toInt();
    return port >= 1 && port <= 65535 ? std::optional(port) : std::nullopt;
}

} // namespace

std::optional<SmtpAddress> parseSmtpAddress(const Text& text) {
    // Read as characters: the trail byte of a GBK character may look like "[" or "]".
    const QString server = toUnicode(text).trimmed();
    QString host = server;
    std::optional<int> port = kSmtpsPort;
    if (server.startsWith(QLatin1Char('['))) {
        const qsizetype close = server.indexOf(QLatin1Char(']'));
        if (close < 0) {
            return std::nullopt;
        }
        host = server.mid(1, close - 1);
        const QString rest = server.mid(close + 1);
        if (!rest.isEmpty()) {
            port = rest.startsWith(QLatin1Char(':')) ? portNumber(rest.mid(1).trimmed())
                                                     : std::nullopt;
        }
    } else if (server.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = server.indexOf(QLatin1Char(':'));
        host = server.left(colon);
        port = portNumber(server.mid(colon + 1).trimmed());
    }
    // Two or more colons without brackets: a bare IPv6 address, on the default port.
    host = host.trimmed();
    if (host.isEmpty() || !port) {
        return std::nullopt;
    }
    return SmtpAddress{fromUnicode(host), *port};
}

} // namespace wendlow
