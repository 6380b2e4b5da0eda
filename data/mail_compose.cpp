#include "mail_compose.h"

namespace wendlow {

Text senderAddressFor(const Text& account, const Text& host) {
    // Large providers want the whole address as the account; it is the sender as it stands.
    if (account.contains('@')) {
        return account;
    }
    qsizetype stop = -1;
    for (qsizetype pos = 0; pos < host.size(); pos = nextCharacter(host, pos)) {
        if (host[pos] == '.') {
            stop = pos;
            break;
        }
    }
    const Text domain = stop < 0 ? host : host.mid(stop + 1);
    return account + "@" + domain;
}

Text mailSubject(const Text& ownerName, const DiaryEntry& entry) {
    return ownerName + gbk("跟你分享他的日记：") + entry.title;
}

Text mailBody(const DiaryEntry& entry) {
    Text body;
    for (const EntryFieldSpec& row : entrySchema()) {
        body += gbk(row.mailPrefix) + entry.*row.text;
    }
    return body;
}

} // namespace wendlow
