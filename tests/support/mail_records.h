#pragma once

#include "mail_accounts.h"
#include "table_session.h"

#include <vector>

namespace wendlow::test {

// Every record of the mail account file, read past the code under test, so that a test sees
// what was really stored: the whole texts, the recipient and the server.
inline std::vector<MailAccount> storedMailRecords(const QString& file) {
    TableSession<AccountField> table(nullptr, file);
    std::vector<MailAccount> out;
    for (int i = table.count(); i > 0; --i) {
        out.push_back({table.readText(AccountField::WholeAccount),
                       table.readText(AccountField::WholePassword),
                       table.readText(AccountField::Recipient),
                       table.readText(AccountField::Server)});
        table.next();
    }
    return out;
}

} // namespace wendlow::test
