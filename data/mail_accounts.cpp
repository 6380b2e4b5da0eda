#include "mail_accounts.h"

#include "table_session.h"

#include <QFileInfo>

namespace wendlow {

QString MailAccounts::filePath() const {
    return context_.path(QStringLiteral("DATEINI/em.edb"));
}

std::optional<MailAccount> MailAccounts::loadMailAccount() {
    const QString file = filePath();
    if (!QFileInfo::exists(file)) {
        createTableFile(mailAccountTable(), file);
    }
    return readRecord<AccountField>(context_.fatal, file, 0, [](TableSession<AccountField>& table) {
        return MailAccount{table.readText(AccountField::Account),
                           table.readText(AccountField::Password)};
    });
}

bool MailAccounts::storeMailAccount(const MailAccount& account) {
    TableSession<AccountField> table(context_.fatal, filePath());
    if (!table) {
        return false;
    }
    bool ok = table.addBlankRecord();
    ok = ok && table.writeText(AccountField::Account, account.account);
    ok = ok && table.writeText(AccountField::Password, account.password);
    return table.commit() && ok;
}

} // namespace wendlow
