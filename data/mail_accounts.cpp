#include "mail_accounts.h"

#include "table_session.h"

#include <QFileInfo>

namespace wendlow {

namespace {

// The whole text where the record has one; a record of version 1 has only the cut one.
Text wholeOrCut(TableSession<AccountField>& table, AccountField whole, AccountField cut) {
    const Text text = table.readText(whole);
    return text.isEmpty() ? table.readText(cut) : text;
}

MailAccount readAccount(TableSession<AccountField>& table) {
    return {wholeOrCut(table, AccountField::WholeAccount, AccountField::Account),
            wholeOrCut(table, AccountField::WholePassword, AccountField::Password),
            table.readText(AccountField::Recipient), table.readText(AccountField::Server)};
}

} // namespace

QString MailAccounts::filePath() const {
    return context_.path(QStringLiteral("DATEINI/em.edb"));
}

std::optional<MailAccount> MailAccounts::loadMailAccount() {
    const QString file = filePath();
    if (!QFileInfo::exists(file)) {
        createTableFile(mailAccountTable(), file);
    }
    TableSession<AccountField> table(context_.fatal, file);
    if (!table) {
        return std::nullopt;
    }
    MailAccount offered;
    for (int left = table.count(); left > 0; --left, table.next()) {
        MailAccount record = readAccount(table);
        if (!record.account.isEmpty()) {
            offered = std::move(record);
        }
    }
    return offered;
}

bool MailAccounts::storeMailAccount(const MailAccount& account) {
    TableSession<AccountField> table(context_.fatal, filePath());
    if (!table) {
        return false;
    }
    bool ok = true;
    for (const RecordKey key : table.keys()) {
        ok = ok && table.seekKey(key) && table.deleteCurrent();
    }
    ok = ok && table.purge() && table.addBlankRecord();
    // The first two fields get the texts cut, so that version 1 still reads what it can.
    ok = ok && table.writeText(AccountField::Account, account.account);
    ok = ok && table.writeText(AccountField::Password, account.password);
    ok = ok && table.writeText(AccountField::WholeAccount, account.account);
    ok = ok && table.writeText(AccountField::WholePassword, account.password);
    ok = ok && table.writeText(AccountField::Recipient, account.recipient);
    ok = ok && table.writeText(AccountField::Server, account.server);
    // Anything refused leaves the file as it was: the session ends without its work.
    return ok && table.commit();
}

} // namespace wendlow
