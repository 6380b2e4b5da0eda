#pragma once

#include "data_context.h"

#include <optional>

namespace wendlow {

// The account a mail went out with, whole, and what else the send window fills in next time.
struct MailAccount {
    Text account;
    Text password;
    // Left out where only the account matters.
    Text recipient = {}; // the friend mailed last
    Text server = {};    // the server box's text: host or host:port
    friend bool operator==(const MailAccount&, const MailAccount&) = default;
};

// The remembered mail account, `DATEINI/em.edb`: one record, the account that sent last. Its
// password goes into the desktop's keyring where a Secret Service runs, and the record then
// holds none; elsewhere the record holds it (the file is the user's alone, 0600).
//
// Version 1 of the file appended a record, cut to 20 bytes, at every close of the send window and
// offered the first; a file it wrote may hold several. Of those the last record with an account
// is offered: it is what the pupil typed last, while the first is only what was typed the first
// time. The next store leaves the one account it stores.
class MailAccounts {
  public:
    explicit MailAccounts(DataContext context) : context_(std::move(context)) {}

    // The remembered account (empty texts when there is none). Creates the file when it is
    // missing; nothing when a file that is there cannot be opened.
    std::optional<MailAccount> loadMailAccount();
    // Replaces whatever the file holds with this account, as one change. False when nothing was
    // stored (the file is then as it was).
    bool storeMailAccount(const MailAccount& account);

  private:
    QString filePath() const;
    bool storeRecord(const MailAccount& account);
    // The account the file offers now, without creating the file or asking the keyring.
    Text storedAccountName();
    DataContext context_;
};

} // namespace wendlow
