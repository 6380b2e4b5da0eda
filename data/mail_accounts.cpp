#include "mail_accounts.h"

#include "keyring.h"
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

// The kind of secret the keyring keeps the mail password as.
const QString kMailPassword = QStringLiteral("mail");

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
    // A record without a password had it kept in the keyring.
    if (!offered.account.isEmpty() && offered.password.isEmpty()) {
        const Keyring::Found found =
            Keyring(context_.programDir).lookup(kMailPassword, toUnicode(offered.account));
        if (found.outcome == Keyring::Outcome::Done) {
            offered.password = fromUnicode(found.password);
        }
    }
    return offered;
}

bool MailAccounts::storeMailAccount(const MailAccount& account) {
    Keyring keyring(context_.programDir);
    const Text before = storedAccountName();
    const bool inKeyring = keyring.store(kMailPassword, toUnicode(account.account),
                                         toUnicode(account.password)) == Keyring::Outcome::Done;
    MailAccount kept = account;
    if (inKeyring) {
        kept.password.clear();
    }
    if (!storeRecord(kept)) {
        return false;
    }
    // The account it replaced leaves nothing behind in the keyring either.
    if (!before.isEmpty() && before != account.account) {
        keyring.remove(kMailPassword, toUnicode(before));
    }
    return true;
}

Text MailAccounts::storedAccountName() {
    if (!QFileInfo::exists(filePath())) {
        return {};
    }
    TableSession<AccountField> table(context_.fatal, filePath());
    Text name;
    for (int left = table ? table.count() : 0; left > 0; --left, table.next()) {
        const Text account = wholeOrCut(table, AccountField::WholeAccount, AccountField::Account);
        if (!account.isEmpty()) {
            name = account;
        }
    }
    return name;
}

bool MailAccounts::storeRecord(const MailAccount& account) {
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
