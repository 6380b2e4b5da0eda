#pragma once

#include "text.h"

#include <optional>

namespace wendlow {

// The port of SMTP with TLS from the first byte (SMTPS), taken when the server text names none.
inline constexpr int kSmtpsPort = 465;

// Where a mail server is: its host (a name, an IPv4 address, or an IPv6 address without
// brackets) and its port.
struct SmtpAddress {
    Text host;
    int port = kSmtpsPort;
    friend bool operator==(const SmtpAddress&, const SmtpAddress&) = default;
};

// Reads a server text as the user writes it: "host" or "host:port", an IPv6 address bare or as
// "[address]" or "[address]:port"; blanks around it are ignored. Nothing when the host is empty
// or the port is not a number from 1 to 65535. Whether the host is a usable name is for the
// connect to find out.
std::optional<SmtpAddress> parseSmtpAddress(const Text& text);

} // namespace wendlow
