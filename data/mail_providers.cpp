#include "mail_providers.h"

#include <algorithm>

namespace wendlow {

const std::vector<MailProvider>& mailProviders() {
    // All of them take SMTPS on 465, the server box's default port.
    static const std::vector<MailProvider> providers = {
        {{"qq.com", "foxmail.com"},
         "smtp.qq.com",
         gbk("QQ邮箱：在网页版“设置→账户”里开启SMTP服务，把生成的授权码填进密码框。"),
         true},
        {{"163.com"},
         "smtp.163.com",
         gbk("网易邮箱：在网页版“设置→POP3/SMTP/IMAP”里开启SMTP服务，把授权码填进密码框。"),
         true},
        {{"126.com"},
         "smtp.126.com",
         gbk("网易邮箱：在网页版“设置→POP3/SMTP/IMAP”里开启SMTP服务，把授权码填进密码框。"),
         true},
        {{"yeah.net"},
         "smtp.yeah.net",
         gbk("网易邮箱：在网页版“设置→POP3/SMTP/IMAP”里开启SMTP服务，把授权码填进密码框。"),
         true},
        {{"sina.com"},
         "smtp.sina.com",
         gbk("新浪邮箱：在网页版“设置→客户端pop/imap/smtp”里开启SMTP服务，把授权码填进密码框。"),
         true},
        {{"sohu.com"},
         "smtp.sohu.com",
         gbk("搜狐邮箱：在网页版“设置→POP3/SMTP/IMAP”里开启SMTP服务，把授权码填进密码框。"),
         true},
        {{"gmail.com", "googlemail.com"},
         "smtp.gmail.com",
         gbk("Gmail：在Google账号“安全性”里开启两步验证，再创建“应用专用密码”填进密码框。"),
         true},
        {{"outlook.com", "hotmail.com", "live.com", "msn.com"},
         Text(),
         gbk("Outlook和Hotmail邮箱从2024年9月起不能再用密码发信，请换用QQ邮箱或网易邮箱。"),
         false},
    };
    return providers;
}

const MailProvider* providerOfAccount(const Text& account) {
    // Read as characters: "@" is also the trail byte of some GBK characters.
    const QString address = toUnicode(account).trimmed();
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at <= 0) {
        return nullptr;
    }
    const Text domain = address.mid(at + 1).toLower().toLatin1();
    const std::vector<MailProvider>& providers = mailProviders();
    const auto found =
        std::find_if(providers.begin(), providers.end(), [&domain](const MailProvider& provider) {
            return std::find(provider.domains.begin(), provider.domains.end(), domain) !=
                   provider.domains.end();
        });
    return found == providers.end() ? nullptr : &*found;
}

} // namespace wendlow
