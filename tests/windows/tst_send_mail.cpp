#include "mail_accounts.h"
#include "mail_compose.h"
#include "mail_records.h"
#include "program_fixture.h"
#include "python_server.h"
#include "send_mail_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace wendlow;
using namespace wendlow::test;

Q_DECLARE_METATYPE(wendlow::MailAccount)
Q_DECLARE_METATYPE(std::vector<wendlow::MailAccount>)

namespace {

const QString kSendMail = QStringLiteral("窗口_发送好友");
const Text kFillIn = gbk("请确认我的邮箱信息是否填写，以及他的邮箱不为空！");
const Text kCheckAccount = gbk("请确认我的邮箱信息填写正确！或者请使用QQ邮箱发送");
const Text kNotSent = gbk("不知道为什么，邮件无法发出！请检查对方邮箱是否正确以及是否存在！");
const QString kUser = QStringLiteral("user");
const QString kPassword = QStringLiteral("secret");
const QString kFriend = QStringLiteral("friend@example.com");
const QString kRefused = QStringLiteral("nobody@example.com");
const QString kHost = QStringLiteral("127.0.0.1");
// The account at the test server, with the domain the host text 127.0.0.1 gives.
const Text kSender = "user@0.0.1";
const Text kEarlierSender = "earlier@example.com";

Text sentTo(const QString& recipient) {
    return gbk("太好了，发送给") + fromUnicode(recipient) + gbk("的邮件成功发送！");
}

// The certificate authority of the test servers; the program is told to trust it.
QString gCaFile;

// Starts the program mailing through `port`, for the owner 小明, who has mailed before.
bool startMailing(ProgramFixture& f, int port) {
    if (!f.start({.welcomeHidden = true})) {
        return false;
    }
    f.app().network().smtpPort = port;
    f.app().network().caFile = gCaFile;
    BookRecord book = f.book().record();
    book.owner = gbk("小明");
    if (BookRegistry(f.context()).updateBook(0, book) != RegistryResult::Ok || !f.book().reload()) {
        return false;
    }
    f.state().senderAddress = kEarlierSender;
    return true;
}

// The controls of the mail window.
struct Form {
    explicit Form(QWidget* window)
        : host(window->findChild<QComboBox*>(QStringLiteral("组合框1"))),
          account(window->findChild<QLineEdit*>(QStringLiteral("编辑框2"))),
          password(window->findChild<QLineEdit*>(QStringLiteral("编辑框3"))),
          recipient(window->findChild<QLineEdit*>(QStringLiteral("编辑框4"))),
          send(window->findChild<QAbstractButton*>(QStringLiteral("按钮1"))),
          quit(window->findChild<QAbstractButton*>(QStringLiteral("按钮2"))) {}
    bool complete() const { return host && account && password && recipient && send && quit; }
    void fill(const QString& h, const QString& a, const QString& p, const QString& r) const {
        host->setEditText(h);
        account->setText(a);
        password->setText(p);
        recipient->setText(r);
    }

    QComboBox* host;
    QLineEdit* account;
    QLineEdit* password;
    QLineEdit* recipient;
    QAbstractButton* send;
    QAbstractButton* quit;
};

// Opens the window with the toolbar's "发送日记" and runs `act` inside it.
bool inMailWindow(ProgramFixture& f, const std::function<void(const Form&)>& act) {
    bool acted = false;
    const ModalVisit visit = visitModal(
        kSendMail, [&] { f.main().toolbarClicked(8); },
        [&](QWidget* window) {
            const Form form(window);
            if (form.complete()) {
                act(form);
                acted = true;
            }
        });
    return visit.shown && visit.modal && acted;
}

// Presses the button and answers how long the program took to come back, in milliseconds.
qint64 pressTimed(QAbstractButton* button) {
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(button, Qt::LeftButton);
    return clock.elapsed();
}

std::vector<MailAccount> storedRecords(ProgramFixture& f) {
    return storedMailRecords(f.context().path(QStringLiteral("DATEINI/em.edb")));
}

QStringList strings(const QJsonValue& array) {
    QStringList list;
    for (const QJsonValue v : array.toArray()) {
        list << v.toString();
    }
    return list;
}

} // namespace

class TestSendMail : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();

    void createdShowsHostsAndStoredAccount_data();
    void createdShowsHostsAndStoredAccount();
    void emptyFieldsAreRefused_data();
    void emptyFieldsAreRefused();
    void sendsTheEntry();
    void loginOverStartTls();
    void unreadableAccountFileIsKept();
    void blankRecipientPassesTheCheck();
    void connectFails_data();
    void connectFails();
    void refusedRecipient();
    void closingStoresTheAccount_data();
    void closingStoresTheAccount();
    void senderAddress_data();
    void senderAddress();

  private:
    int mailCount() const {
        return int(QDir(mailDir_).entryList({QStringLiteral("msg-*.json")}, QDir::Files).size());
    }
    QJsonObject mail(int number) const {
        QFile file(mailDir_ + QStringLiteral("/msg-%1.json").arg(number));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }
    int loginCount() const {
        return int(readFile(mailDir_ + QStringLiteral("/auth.jsonl")).count('\n'));
    }

    QTemporaryDir temp_;
    QString mailDir_;
    QString plainMailDir_;
    QString certDir_;
    PythonServer server_; // STARTTLS with the test's certificate authority
    PythonServer silent_;
    PythonServer plain_;    // no STARTTLS
    PythonServer refusing_; // STARTTLS offered, then refused
};

void TestSendMail::initTestCase() {
    clearProxyEnvironment();
    QVERIFY(temp_.isValid());
    mailDir_ = temp_.filePath(QStringLiteral("mail"));
    plainMailDir_ = temp_.filePath(QStringLiteral("plain-mail"));
    certDir_ = temp_.filePath(QStringLiteral("certs"));
    const QString refusingCerts = temp_.filePath(QStringLiteral("refusing-certs"));
    for (const QString& dir : {mailDir_, plainMailDir_, certDir_, refusingCerts}) {
        QVERIFY(QDir().mkpath(dir));
    }
    gCaFile = certDir_ + QStringLiteral("/ca.pem");
    const QString script = QStringLiteral(WENDLOW_SMTP_SERVER);
    const QStringList account{QStringLiteral("--user"), kUser, QStringLiteral("--password"),
                              kPassword};
    QVERIFY2(server_.start(script, QStringList{QStringLiteral("--dir"), mailDir_,
                                               QStringLiteral("--tls-dir"), certDir_,
                                               QStringLiteral("--reject"), kRefused} +
                                       account),
             server_.output().constData());
    QVERIFY2(silent_.start(script, {QStringLiteral("--silent")}), silent_.output().constData());
    QVERIFY2(plain_.start(script, QStringList{QStringLiteral("--dir"), plainMailDir_} + account),
             plain_.output().constData());
    QVERIFY2(refusing_.start(script, QStringList{QStringLiteral("--dir"), plainMailDir_,
                                                 QStringLiteral("--tls-dir"), refusingCerts,
                                                 QStringLiteral("--refuse-starttls")} +
                                         account),
             refusing_.output().constData());
}

void TestSendMail::cleanupTestCase() {
    server_.stop();
    silent_.stop();
    plain_.stop();
    refusing_.stop();
}

void TestSendMail::createdShowsHostsAndStoredAccount_data() {
    QTest::addColumn<std::vector<MailAccount>>("stored");

    QTest::newRow("nothing stored") << std::vector<MailAccount>{};
    QTest::newRow("one stored") << std::vector<MailAccount>{{Text("me@qq.com"), Text("pw1")}};
    QTest::newRow("the first of several")
        << std::vector<MailAccount>{{gbk("小明"), gbk("密码")}, {Text("later"), Text("pw2")}};
}

void TestSendMail::createdShowsHostsAndStoredAccount() {
    QFETCH(std::vector<MailAccount>, stored);

    ProgramFixture f;
    QVERIFY(startMailing(f, server_.port()));
    MailAccounts accounts(f.context());
    QVERIFY(accounts.loadMailAccount().has_value());
    for (const MailAccount& account : stored) {
        QVERIFY(accounts.storeMailAccount(account));
    }
    const MailAccount offered = stored.empty() ? MailAccount{} : stored.front();

    QVERIFY(inMailWindow(f, [&](const Form& form) {
        QCOMPARE(form.host->window()->windowTitle(), QStringLiteral("发给送好友"));
        QVERIFY(form.host->isEditable());
        QCOMPARE(form.host->count(), 5);
        QCOMPARE(form.host->currentIndex(), 0);
        QCOMPARE(form.host->currentText(), QStringLiteral("smtp.qq.com"));
        QCOMPARE(form.host->itemText(1), form.host->itemText(2));
        QStringList hosts;
        for (int i = 0; i < 5; ++i) {
            hosts << form.host->itemText(i);
            QVERIFY(hosts.last().contains(QLatin1Char('.')));
        }
        hosts.removeDuplicates();
        QCOMPARE(hosts.size(), 4);
        QCOMPARE(form.account->text(), toUnicode(offered.account));
        QCOMPARE(form.password->text(), toUnicode(offered.password));
        QCOMPARE(form.password->echoMode(), QLineEdit::Password);
        QVERIFY(form.recipient->text().isEmpty());
    }));
    QVERIFY(f.boxes.shown.empty());
}

void TestSendMail::emptyFieldsAreRefused_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("recipient");

    QTest::newRow("host") << QString() << kUser << kPassword << kFriend;
    QTest::newRow("account") << kHost << QString() << kPassword << kFriend;
    QTest::newRow("password") << kHost << kUser << QString() << kFriend;
    QTest::newRow("recipient") << kHost << kUser << kPassword << QString();
    QTest::newRow("all four") << QString() << QString() << QString() << QString();
}

// Nothing reaches the server and the sender stays as it was.
void TestSendMail::emptyFieldsAreRefused() {
    QFETCH(QString, host);
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, recipient);

    ProgramFixture f;
    QVERIFY(startMailing(f, server_.port()));
    const int mails = mailCount();
    const int logins = loginCount();
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        form.fill(host, account, password, recipient);
        QTest::mouseClick(form.send, Qt::LeftButton);
        QVERIFY(form.host->window()->isVisible());
    }));
    QCOMPARE(f.boxes.shown, std::vector<Text>{kFillIn});
    QCOMPARE(f.state().senderAddress, kEarlierSender);
    QCOMPARE(mailCount(), mails);
    QCOMPARE(loginCount(), logins);
}

// The entry on screen goes out as the program composes it; the window stays for another send.
void TestSendMail::sendsTheEntry() {
    ProgramFixture f;
    QVERIFY(startMailing(f, server_.port()));
    // Mood and weather not among the items go out as typed.
    const DiaryEntry entry{gbk("春节"), gbk("2010年2月14日9时5分"), gbk("心情古怪"),
                           gbk("下了一场鱼"), gbk("今天放鞭炮。\r\n.\r\n晚上写日记。")};
    f.main().setEntry(entry);
    const int first = mailCount() + 1;
    qint64 elapsed = 0;
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        form.fill(kHost, kUser, kPassword, kFriend);
        elapsed = pressTimed(form.send);
        QCOMPARE(f.state().senderAddress, kSender);
        // Each send connects anew over the same window.
        form.recipient->setText(QStringLiteral("second@example.com"));
        QTest::mouseClick(form.send, Qt::LeftButton);
        QVERIFY(form.host->window()->isVisible());
    }));
    qInfo("one send to the test server took %lld ms", elapsed);
    QCOMPARE(f.boxes.shown,
             (std::vector<Text>{sentTo(kFriend), sentTo(QStringLiteral("second@example.com"))}));
    QTRY_COMPARE(mailCount(), first + 1);

    const QJsonObject received = mail(first);
    QCOMPARE(received[u"mail_from"].toString(), QString::fromLatin1(kSender));
    QCOMPARE(strings(received[u"rcpt_tos"]), QStringList{kFriend});
    QCOMPARE(received[u"from"].toString(), QString::fromLatin1(kSender));
    QCOMPARE(received[u"reply_to"].toString(), QString::fromLatin1(kSender));
    QCOMPARE(received[u"to"].toString(), kFriend);
    QCOMPARE(received[u"subject"].toString(), QStringLiteral("小明跟你分享他的日记：春节"));
    QCOMPARE(received[u"content_type"].toString(), QStringLiteral("text/plain"));
    const Text body = gbk("日记标题：春节     这篇日记完成于：2010年2月14日9时5分\r\n"
                          "那时我的心情心情古怪     以及那时的天气：下了一场鱼\r\n"
                          "今天放鞭炮。\r\n.\r\n晚上写日记。");
    QCOMPARE(QByteArray::fromHex(received[u"body_hex"].toString().toLatin1()), body);
    QCOMPARE(strings(mail(first + 1)[u"rcpt_tos"]),
             QStringList{QStringLiteral("second@example.com")});
}

// The login and the mail go only inside TLS, checked against the certificate authority the
// program is told to trust.
void TestSendMail::loginOverStartTls() {
    ProgramFixture f;
    QVERIFY(startMailing(f, server_.port()));
    f.main().setEntry({gbk("春节"), gbk("2010年2月14日"), gbk("开心"), gbk("晴"), gbk("内容")});
    const int first = mailCount() + 1;
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        form.fill(kHost, kUser, kPassword, kFriend);
        QTest::mouseClick(form.send, Qt::LeftButton);
    }));
    QCOMPARE(f.boxes.shown, std::vector<Text>{sentTo(kFriend)});
    QTRY_COMPARE(mailCount(), first);
    QVERIFY(mail(first)[u"tls"].toBool());
    const QList<QByteArray> logins = readFile(mailDir_ + QStringLiteral("/auth.jsonl")).split('\n');
    QVERIFY(logins.size() >= 2);
    QVERIFY(QJsonDocument::fromJson(logins[logins.size() - 2]).object()[u"tls"].toBool());
}

// An account file that cannot be opened is said so once; closing the window leaves it as it is.
void TestSendMail::unreadableAccountFileIsKept() {
    ProgramFixture f;
    QVERIFY(startMailing(f, server_.port()));
    const QString file = f.context().path(QStringLiteral("DATEINI/em.edb"));
    const QByteArray damaged = QByteArray("not a record store at all ") + QByteArray(500, '\x01');
    QVERIFY(writeFile(file, damaged));
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        QVERIFY(form.account->text().isEmpty());
        QVERIFY(form.password->text().isEmpty());
        QCOMPARE(form.host->currentText(), QStringLiteral("smtp.qq.com"));
        form.account->setText(QStringLiteral("typed"));
        form.password->setText(QStringLiteral("typed-pw"));
        QTest::mouseClick(form.quit, Qt::LeftButton);
        QTRY_VERIFY(!visibleWindow(kSendMail));
    }));
    QCOMPARE(f.boxes.shown.size(), size_t(1));
    QCOMPARE(readFile(file), damaged);
    QVERIFY(f.fatal.calls.empty());
}

// Blanks are a recipient as far as the check goes: the login happens, the server gets no mail.
void TestSendMail::blankRecipientPassesTheCheck() {
    ProgramFixture f;
    QVERIFY(startMailing(f, server_.port()));
    const int mails = mailCount();
    const int logins = loginCount();
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        form.fill(kHost, kUser, kPassword, QStringLiteral("   "));
        QTest::mouseClick(form.send, Qt::LeftButton);
    }));
    QCOMPARE(f.boxes.shown, std::vector<Text>{kNotSent});
    QCOMPARE(f.state().senderAddress, kSender);
    QCOMPARE(loginCount(), logins + 1);
    QCOMPARE(mailCount(), mails);
}

void TestSendMail::connectFails_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");

    QTest::newRow("wrong password") << QStringLiteral("mail") << kUser << QStringLiteral("wrong");
    QTest::newRow("unknown account")
        << QStringLiteral("mail") << QStringLiteral("stranger") << kPassword;
    QTest::newRow("nothing listening") << QStringLiteral("closed") << kUser << kPassword;
    QTest::newRow("server never answers") << QStringLiteral("silent") << kUser << kPassword;
    // The password would cross the network in clear: it is not sent at all.
    QTest::newRow("server without STARTTLS") << QStringLiteral("plain") << kUser << kPassword;
    QTest::newRow("server refusing STARTTLS") << QStringLiteral("refusing") << kUser << kPassword;
}

void TestSendMail::connectFails() {
    QFETCH(QString, server);
    QFETCH(QString, account);
    QFETCH(QString, password);

    const int port = server == QLatin1String("mail")       ? server_.port()
                     : server == QLatin1String("silent")   ? silent_.port()
                     : server == QLatin1String("plain")    ? plain_.port()
                     : server == QLatin1String("refusing") ? refusing_.port()
                                                           : closedPort();
    QVERIFY(port > 0);
    ProgramFixture f;
    QVERIFY(startMailing(f, port));
    const int mails = mailCount();
    qint64 elapsed = 0;
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        form.fill(kHost, account, password, kFriend);
        elapsed = pressTimed(form.send);
        QVERIFY(form.host->window()->isVisible());
    }));
    qInfo("the refused send took %lld ms", elapsed);
    QCOMPARE(f.boxes.shown, std::vector<Text>{kCheckAccount});
    QCOMPARE(f.state().senderAddress, kEarlierSender);
    QCOMPARE(mailCount(), mails);
    QVERIFY(!QFileInfo::exists(plainMailDir_ + QStringLiteral("/auth.jsonl")));
}

// The login passed, so the sender is already set; the window stays and the next send goes out.
void TestSendMail::refusedRecipient() {
    ProgramFixture f;
    QVERIFY(startMailing(f, server_.port()));
    const int mails = mailCount();
    Text senderAfterRefusal;
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        form.fill(kHost, kUser, kPassword, kRefused);
        QTest::mouseClick(form.send, Qt::LeftButton);
        senderAfterRefusal = f.state().senderAddress;
        form.recipient->setText(kFriend);
        QTest::mouseClick(form.send, Qt::LeftButton);
    }));
    QCOMPARE(f.boxes.shown, (std::vector<Text>{kNotSent, sentTo(kFriend)}));
    QCOMPARE(senderAfterRefusal, kSender);
    QTRY_COMPARE(mailCount(), mails + 1);
    QCOMPARE(strings(mail(mails + 1)[u"rcpt_tos"]), QStringList{kFriend});
}

void TestSendMail::closingStoresTheAccount_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<MailAccount>("typed");

    const MailAccount typed{Text("typed@qq.com"), Text("typed-pw")};
    QTest::newRow("button") << QStringLiteral("button") << typed;
    QTest::newRow("close box") << QStringLiteral("close box") << typed;
    QTest::newRow("Esc") << QStringLiteral("Esc") << typed;
    QTest::newRow("emptied fields") << QStringLiteral("button") << MailAccount{};
    QTest::newRow("Chinese account")
        << QStringLiteral("Esc") << MailAccount{gbk("小明的邮箱"), gbk("密码")};
}

// However the window closes, the account as it stands is appended; the first stays offered.
void TestSendMail::closingStoresTheAccount() {
    QFETCH(QString, how);
    QFETCH(MailAccount, typed);

    ProgramFixture f;
    QVERIFY(startMailing(f, server_.port()));
    MailAccounts accounts(f.context());
    QVERIFY(accounts.loadMailAccount().has_value());
    const MailAccount first{Text("first@qq.com"), Text("first-pw")};
    QVERIFY(accounts.storeMailAccount(first));

    bool closed = false;
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        QWidget* window = form.host->window();
        form.account->setText(toUnicode(typed.account));
        form.password->setText(toUnicode(typed.password));
        if (how == QLatin1String("button")) {
            QTest::mouseClick(form.quit, Qt::LeftButton);
        } else if (how == QLatin1String("close box")) {
            window->close();
        } else {
            form.account->setFocus();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                            Qt::Key_Escape);
        }
        QTRY_VERIFY(!visibleWindow(kSendMail));
        closed = true;
    }));
    QVERIFY(closed);
    QVERIFY(f.boxes.shown.empty());
    QCOMPARE(storedRecords(f), (std::vector<MailAccount>{first, typed}));
    QCOMPARE(accounts.loadMailAccount(), std::optional<MailAccount>(first));

    // Opened again, the first account is offered, not the one just typed.
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        QCOMPARE(form.account->text(), toUnicode(first.account));
        QCOMPARE(form.password->text(), toUnicode(first.password));
    }));
    QCOMPARE(storedRecords(f).size(), size_t(3));
}

void TestSendMail::senderAddress_data() {
    QTest::addColumn<Text>("account");
    QTest::addColumn<Text>("host");
    QTest::addColumn<Text>("sender");

    QTest::newRow("three labels") << Text("me") << Text("smtp.qq.com") << Text("me@qq.com");
    QTest::newRow("four labels") << Text("me") << Text("mail.smtp.example.org")
                                 << Text("me@smtp.example.org");
    QTest::newRow("no full stop") << Text("me") << Text("mailhost") << Text("me@mailhost");
    QTest::newRow("ends in a full stop") << Text("me") << Text("mailhost.") << Text("me@");
    QTest::newRow("only a full stop") << Text("me") << Text(".") << Text("me@");
    // Large providers want the whole address as the account: it is the sender as it stands.
    QTest::newRow("account holds an address")
        << Text("me@example.com") << Text("smtp.163.com") << Text("me@example.com");
    QTest::newRow("account holds an address at another provider")
        << Text("xiaoming@qq.com") << Text("smtp.163.com") << Text("xiaoming@qq.com");
    QTest::newRow("Chinese first label")
        << Text("me") << gbk("邮件.例子.中国") << gbk("me@例子.中国");
    // 0x81 0x2E is taken as one character: the full stop in it is no boundary.
    QTest::newRow("full stop after a lead byte")
        << Text("me") << Text("\x81.mail.cn") << Text("me@cn");
    QTest::newRow("lead byte at the end") << Text("me") << Text("host\x81") << Text("me@host\x81");
}

void TestSendMail::senderAddress() {
    QFETCH(Text, account);
    QFETCH(Text, host);
    QFETCH(Text, sender);

    QCOMPARE(senderAddressFor(account, host), sender);
    QCOMPARE(sender.count('@'), 1);
}

QTEST_MAIN(TestSendMail)
#include "tst_send_mail.moc"
