#include "mail_providers.h"
#include "smtp_address.h"

#include <QtTest>

using namespace wendlow;

class TestMailProviders : public QObject {
    Q_OBJECT

  private slots:
    void providerOfAccount_data();
    void providerOfAccount();
    void everyProviderCanBeUsed();
};

void TestMailProviders::providerOfAccount_data() {
    QTest::addColumn<Text>("account");
    QTest::addColumn<Text>("server"); // empty: no provider, or one without SMTP logins
    QTest::addColumn<bool>("known");

    QTest::newRow("QQ") << Text("12345@qq.com") << Text("smtp.qq.com") << true;
    QTest::newRow("Foxmail is QQ's") << Text("me@foxmail.com") << Text("smtp.qq.com") << true;
    QTest::newRow("163") << Text("me@163.com") << Text("smtp.163.com") << true;
    QTest::newRow("126") << Text("me@126.com") << Text("smtp.126.com") << true;
    QTest::newRow("yeah.net") << Text("me@yeah.net") << Text("smtp.yeah.net") << true;
    QTest::newRow("Sina") << Text("me@sina.com") << Text("smtp.sina.com") << true;
    QTest::newRow("Sohu") << Text("me@sohu.com") << Text("smtp.sohu.com") << true;
    QTest::newRow("Gmail") << Text("me@gmail.com") << Text("smtp.gmail.com") << true;
    QTest::newRow("Outlook") << Text("me@outlook.com") << Text() << true;
    QTest::newRow("Hotmail") << Text("me@hotmail.com") << Text() << true;
    QTest::newRow("capitals and blanks") << Text("  Me@QQ.Com ") << Text("smtp.qq.com") << true;
    QTest::newRow("last @ counts") << Text("a@b@163.com") << Text("smtp.163.com") << true;
    QTest::newRow("bare user name") << Text("12345") << Text() << false;
    QTest::newRow("nothing before @") << Text("@qq.com") << Text() << false;
    QTest::newRow("another domain") << Text("me@example.com") << Text() << false;
    QTest::newRow("a domain that only ends like one") << Text("me@notqq.com") << Text() << false;
    QTest::newRow("a subdomain") << Text("me@mail.qq.com") << Text() << false;
    QTest::newRow("a longer domain") << Text("me@qq.com.cn") << Text() << false;
    // 丂 is 0x81 0x40: its trail byte is "@", which must not split the address.
    QTest::newRow("trail byte that looks like @") << gbk("我丂qq.com") << Text() << false;
    QTest::newRow("empty") << Text() << Text() << false;
}

void TestMailProviders::providerOfAccount() {
    QFETCH(Text, account);
    QFETCH(Text, server);
    QFETCH(bool, known);

    const MailProvider* provider = wendlow::providerOfAccount(account);
    QCOMPARE(provider != nullptr, known);
    if (provider) {
        QCOMPARE(provider->server, server);
        QCOMPARE(provider->passwordLogin, !server.isEmpty());
    }
}

// What the send window does with each: the server it fills in is read as an SMTPS server on
// 465, the help says where the authorization code goes, and a provider without password logins
// says so instead.
void TestMailProviders::everyProviderCanBeUsed() {
    QSet<Text> domains;
    for (const MailProvider& provider : mailProviders()) {
        QVERIFY(!provider.domains.empty());
        for (const Text& domain : provider.domains) {
            QVERIFY2(!domains.contains(domain), domain.constData());
            domains.insert(domain);
            QCOMPARE(wendlow::providerOfAccount("me@" + domain), &provider);
        }
        const QString help = toUnicode(provider.help);
        if (provider.passwordLogin) {
            const std::optional<SmtpAddress> address = parseSmtpAddress(provider.server);
            QVERIFY2(address, provider.server.constData());
            QCOMPARE(address->port, kSmtpsPort);
            QVERIFY2(help.contains(QStringLiteral("SMTP")) || help.contains(QStringLiteral("两步")),
                     qPrintable(help));
            QVERIFY2(help.contains(QStringLiteral("授权码")) ||
                         help.contains(QStringLiteral("应用专用密码")),
                     qPrintable(help));
            QVERIFY2(help.contains(QStringLiteral("密码框")), qPrintable(help));
        } else {
            QVERIFY(provider.server.isEmpty());
            QVERIFY2(help.contains(QStringLiteral("不能再用密码")), qPrintable(help));
        }
    }
}

QTEST_GUILESS_MAIN(TestMailProviders)
#include "tst_mail_providers.moc"
