#pragma once

#include "text.h"

#include <vector>

namespace wendlow {

// A mail provider that pupils use, known by the domains of its addresses.
struct MailProvider {
    std::vector<Text> domains; // in lower case
    // The SMTP server as the send window's server box takes it (host, or host:port when the port
    // is not 465); empty when the provider takes no password over SMTP.
    Text server;
    // One line for the send window: where in the provider's web settings SMTP is switched on and
    // what goes into the password box, or why this account cannot send here.
    Text help;
    // False when the provider has given up password logins over SMTP altogether.
    bool passwordLogin = true;
};

// The known providers: QQ, NetEase (163, 126, yeah.net), Sina, Sohu, Gmail, and Microsoft's
// Outlook and Hotmail, which take only OAuth since September 2024.
const std::vector<MailProvider>& mailProviders();

// The provider of an account that is a whole address at one of their domains (ASCII case and
// blanks around it ignored); null for anything else, a bare user name included.
const MailProvider* providerOfAccount(const Text& account);

} // namespace wendlow
