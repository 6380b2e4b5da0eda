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

Text mailSubject(const Text& ownerName, std::span<const DiaryEntry> entries) {
    if (entries.size() == 1) {
        return mailSubject(ownerName, entries.front());
    }
    const Text first = entries.empty() ? Text() : entries.front().title;
    return ownerName + gbk("跟你分享他的") + Text::number(static_cast<qulonglong>(entries.size())) +
           gbk("篇日记：") + first + gbk("等");
}

Text mailBody(std::span<const DiaryEntry> entries) {
    const Text between = "\r\n\r\n" + Text(36, '-') + "\r\n\r\n";
    Text body;
    for (const DiaryEntry& entry : entries) {
        if (!body.isEmpty()) {
            body += between;
        }
        body += mailBody(entry);
    }
    return body;
}

Text holidaySubject(const Text& ownerName, const Text& bookName) {
    return ownerName + gbk("的假期日记《") + bookName + gbk("》");
}

Text holidayBody(const Text& ownerName, const Text& bookName, int entries) {
    return gbk("你好！\r\n\r\n附件是") + ownerName + gbk("的假期日记《") + bookName +
           gbk("》，一共") + Text::number(entries) +
           gbk("篇日记，用电脑或手机上能看PDF的程序就能打开。\r\n\r\n—— 用Wendlow假期日记发送");
}

Text holidayFileName(const Text& bookName) {
    return bookName + ".pdf";
}

} // namespace wendlow
