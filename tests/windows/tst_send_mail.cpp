#include "mail_accounts.h"
#include "mail_compose.h"
#include "mail_providers.h"
#include "mail_records.h"
#include "past_entries_menu.h"
#include "pdf_tools.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTest>

using namespace wendlow;
using namespace wendlow::test;

Q_DECLARE_METATYPE(wendlow::MailAccount)
Q_DECLARE_METATYPE(std::optional<wendlow::MailAccount>)

namespace {

const QString kSendMail = QStringLiteral("窗口_发送好友");
const Text kFillIn = gbk("请确认我的邮箱信息是否填写，以及他的邮箱不为空！");
const Text kCheckAccount = gbk("请确认我的邮箱信息填写正确！或者请使用QQ邮箱发送");
const Text kLoginRefused = gbk("邮箱不让登录！请检查登陆账号，密码框里要填邮箱设置里生成的授权码，"
                               "不是平时登录邮箱的密码。");
const Text kUnreachable = gbk("连不上邮箱服务器！请检查电脑是否连上了网络，以及SMTP地址是否写对。");
const Text kUntrusted = gbk("邮箱服务器的安全证书不可信，为了保护你的密码，没有登录。"
                            "请检查SMTP地址是否写对。");
const Text kTimedOut = gbk("邮箱服务器太久没有回答，请过一会儿再试。");
const Text kBadServer = gbk("SMTP地址的写法不对！请写成“服务器”或“服务器:端口”，"
                            "比如smtp.qq.com或smtp.qq.com:465。");
const Text kNoOutlook = gbk("Outlook和Hotmail邮箱从2024年9月起不能再用密码发信了。"
                            "请换用QQ邮箱或网易邮箱，并在密码框里填它的授权码。");
const QString kGeneralHelp =
    QStringLiteral("SMTP地址也可以写成“服务器:端口”；密码框里一般填邮箱设置里生成的授权码。");
const Text kNotSent = gbk("不知道为什么，邮件无法发出！请检查对方邮箱是否正确以及是否存在！");
const QString kUser = QStringLiteral("user");
const QString kPassword = QStringLiteral("secret");
const QString kFriend = QStringLiteral("friend@example.com");
const QString kRefused = QStringLiteral("nobody@example.com");
const QString kHost = QStringLiteral("127.0.0.1");
// The account at the test server, with the domain the host 127.0.0.1 gives (the port is no part
// of it).
const Text kSender = "user@0.0.1";
// The account of the server with TLS from the first byte: 33 bytes, and a password of 30, longer
// than the 20 bytes the first version of the account file kept.
const QString kLongAccount = QStringLiteral("xiaoming.zhang2015.ab@example.com");
const QString kLongPassword = QStringLiteral("abcdefghij0123456789ABCDEFGHIJ");
const Text kEarlierSender = "earlier@example.com";

Text sentTo(const QString& recipient) {
    return gbk("太好了，发送给") + fromUnicode(recipient) + gbk("的邮件成功发送！");
}

// The certificate authority of the test servers; the program is told to trust it.
QString gCaFile;

// The server box's text for a test server.
QString at(int port) {
    return kHost + QLatin1Char(':') + QString::number(port);
}

// Starts the program for the owner 小明, who has mailed before.
bool startMailing(ProgramFixture& f, const ProgramOptions& options = {.welcomeHidden = true}) {
    if (!f.start(options)) {
        return false;
    }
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
          help(window->findChild<QLabel*>(QStringLiteral("标签5"))),
          recipient(window->findChild<QLineEdit*>(QStringLiteral("编辑框4"))),
          send(window->findChild<QAbstractButton*>(QStringLiteral("按钮1"))),
          quit(window->findChild<QAbstractButton*>(QStringLiteral("按钮2"))) {}
    bool complete() const {
        return host && account && password && help && recipient && send && quit;
    }
    void fill(const QString& h, const QString& a, const QString& p, const QString& r) const {
        host->setEditText(h);
        account->setText(a);
        password->setText(p);
        recipient->setText(r);
    }

    QComboBox* host;
    QLineEdit* account;
    QLineEdit* password;
    QLabel* help;
    QLineEdit* recipient;
    QAbstractButton* send;
    QAbstractButton* quit;
};

// Runs `load`, which opens the mail window modally, and `act` inside it.
bool inMailWindowOpenedBy(const std::function<void()>& load,
                          const std::function<void(const Form&)>& act) {
    bool acted = false;
    const ModalVisit visit = visitModal(kSendMail, load, [&](QWidget* window) {
        const Form form(window);
        if (form.complete()) {
            act(form);
            acted = true;
        }
    });
    return visit.shown && visit.modal && acted;
}

// Opens the window with the toolbar's "发送日记" and runs `act` inside it.
bool inMailWindow(ProgramFixture& f, const std::function<void(const Form&)>& act) {
    return inMailWindowOpenedBy([&] { f.main().toolbarClicked(8); }, act);
}

// Opens the mail window with an item of the past-entries menu (popped up on the current line)
// and runs `act` inside it.
bool mailFromList(PastEntriesWindow* list, const QString& item,
                  const std::function<void(const Form&)>& act) {
    return inMailWindowOpenedBy(
        [&] {
            const QModelIndex current = list->list()->currentIndex();
            const QPoint at =
                current.isValid() ? list->list()->visualRect(current).center() : QPoint(20, 10);
            QTest::mousePress(list->list()->viewport(), Qt::RightButton, {}, at);
            chooseFromOpenMenu(list, item);
        },
        act);
}

// Clicks the lines of these rows, the first plainly and the others with Ctrl held.
void chooseRows(PastEntriesWindow* list, const std::vector<int>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QRect line = list->list()->visualRect(list->model()->index(rows[i]));
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton,
                          i == 0 ? Qt::NoModifier : Qt::ControlModifier, line.center());
    }
}

// Presses "好了，发送吧！" and waits until the window has told how the mail went (the mail goes
// out on a thread of its own). False when it never ended.
bool sendAndWait(QAbstractButton* send) {
    QTest::mouseClick(send, Qt::LeftButton);
    auto* window = qobject_cast<SendMailWindow*>(send->window());
    return window && QTest::qWaitFor([window] { return !window->isSending(); }, 60000);
}

// Sends and answers how long the mail took to be told, in milliseconds.
qint64 pressTimed(QAbstractButton* button) {
    QElapsedTimer clock;
    clock.start();
    sendAndWait(button);
    return clock.elapsed();
}

QString accountFile(ProgramFixture& f) {
    return f.context().path(QStringLiteral("DATEINI/em.edb"));
}

std::vector<MailAccount> storedRecords(ProgramFixture& f) {
    return storedMailRecords(accountFile(f));
}

// Whether the label shows all of its text in the room it has.
bool fits(const QLabel* label) {
    return label->heightForWidth(label->width()) <= label->height();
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
    void sendsChosenEntriesInListOrder();
    void sendsTheHolidayAsPdf();
    void choiceNoLongerInTheBook_data();
    void choiceNoLongerInTheBook();
    void silentServerFreezesNothingAndCanBeCancelled();
    void closingDuringASendDoesNotWait();
    void loginOnlyInsideTls_data();
    void loginOnlyInsideTls();
    void unreadableAccountFileIsKept();
    void blankRecipientPassesTheCheck();
    void connectFails_data();
    void connectFails();
    void unusableServerText_data();
    void unusableServerText();
    void refusedRecipient();
    void accountThatSentIsRememberedWhole();
    void closingStoresNothing_data();
    void closingStoresNothing();
    void providerFillsServerAndHelp_data();
    void providerFillsServerAndHelp();
    void outlookIsNotTried();
    void senderAddress_data();
    void senderAddress();

  private:
    int mailCount(const QString& dir) const {
        return int(QDir(dir).entryList({QStringLiteral("msg-*.json")}, QDir::Files).size());
    }
    int mailCount() const { return mailCount(mailDir_); }
    QJsonObject mail(int number, const QString& dir = {}) const {
        QFile file((dir.isEmpty() ? mailDir_ : dir) + QStringLiteral("/msg-%1.json").arg(number));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }
    int loginCount(const QString& dir) const {
        return int(readFile(dir + QStringLiteral("/auth.jsonl")).count('\n'));
    }
    int loginCount() const { return loginCount(mailDir_); }
    // The server of that name and the folder where it keeps mails and logins.
    int portOf(const QString& name) const;
    QString dirOf(const QString& name) const {
        return name == QLatin1String("mail") ? mailDir_ : temp_.filePath(name);
    }

    QTemporaryDir temp_;
    QString mailDir_;
    QString plainMailDir_;
    QString certDir_;
    PythonServer server_;     // STARTTLS with the test's certificate authority
    PythonServer implicit_;   // TLS from the first byte, same authority, the long account
    PythonServer selfSigned_; // STARTTLS with a certificate that signs itself
    PythonServer wrongName_;  // TLS from the first byte, certificate for another host name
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
    for (const QString& dir :
         {mailDir_, plainMailDir_, certDir_, refusingCerts, dirOf(QStringLiteral("implicit")),
          dirOf(QStringLiteral("self-signed")), dirOf(QStringLiteral("wrong-name"))}) {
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
    // The servers below share the certificate authority the first one made.
    const auto withCerts = [this](const QString& name, const QStringList& more) {
        return QStringList{QStringLiteral("--dir"), dirOf(name), QStringLiteral("--tls-dir"),
                           certDir_} +
               more;
    };
    QVERIFY2(implicit_.start(
                 script, withCerts(QStringLiteral("implicit"),
                                   {QStringLiteral("--implicit-tls"), QStringLiteral("--user"),
                                    kLongAccount, QStringLiteral("--password"), kLongPassword})),
             implicit_.output().constData());
    QVERIFY2(selfSigned_.start(script,
                               withCerts(QStringLiteral("self-signed"),
                                         QStringList{QStringLiteral("--self-signed")} + account)),
             selfSigned_.output().constData());
    QVERIFY2(wrongName_.start(script, withCerts(QStringLiteral("wrong-name"),
                                                QStringList{QStringLiteral("--implicit-tls"),
                                                            QStringLiteral("--cert-name"),
                                                            QStringLiteral("mail.example.test")} +
                                                    account)),
             wrongName_.output().constData());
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
    implicit_.stop();
    selfSigned_.stop();
    wrongName_.stop();
    silent_.stop();
    plain_.stop();
    refusing_.stop();
}

int TestSendMail::portOf(const QString& name) const {
    return name == QLatin1String("mail")          ? server_.port()
           : name == QLatin1String("implicit")    ? implicit_.port()
           : name == QLatin1String("self-signed") ? selfSigned_.port()
           : name == QLatin1String("wrong-name")  ? wrongName_.port()
           : name == QLatin1String("silent")      ? silent_.port()
           : name == QLatin1String("plain")       ? plain_.port()
           : name == QLatin1String("refusing")    ? refusing_.port()
                                                  : closedPort();
}

void TestSendMail::createdShowsHostsAndStoredAccount_data() {
    QTest::addColumn<std::optional<MailAccount>>("stored");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("help");

    QTest::newRow("nothing stored")
        << std::optional<MailAccount>() << QStringLiteral("smtp.qq.com") << kGeneralHelp;
    QTest::newRow("an account that sent")
        << std::optional(MailAccount{fromUnicode(kLongAccount), fromUnicode(kLongPassword),
                                     Text("friend@example.com"), Text("mail.example.org:587")})
        << QStringLiteral("mail.example.org:587") << kGeneralHelp;
    // An account the first version kept has no server: its provider's is filled in.
    QTest::newRow("an account without server")
        << std::optional(MailAccount{Text("me@163.com"), Text("pw1")})
        << QStringLiteral("smtp.163.com") << toUnicode(providerOfAccount("me@163.com")->help);
}

void TestSendMail::createdShowsHostsAndStoredAccount() {
    QFETCH(std::optional<MailAccount>, stored);
    QFETCH(QString, host);
    QFETCH(QString, help);

    ProgramFixture f;
    QVERIFY(startMailing(f));
    MailAccounts accounts(f.context());
    QVERIFY(accounts.loadMailAccount().has_value());
    if (stored) {
        QVERIFY(accounts.storeMailAccount(*stored));
    }
    const MailAccount offered = stored.value_or(MailAccount{});

    QVERIFY(inMailWindow(f, [&](const Form& form) {
        QCOMPARE(form.host->window()->windowTitle(), QStringLiteral("发给送好友"));
        QVERIFY(form.host->isEditable());
        QCOMPARE(form.host->count(), 5);
        QCOMPARE(form.host->itemText(0), QStringLiteral("smtp.qq.com"));
        QCOMPARE(form.host->itemText(1), form.host->itemText(2));
        QStringList hosts;
        for (int i = 0; i < 5; ++i) {
            hosts << form.host->itemText(i);
            QVERIFY(hosts.last().contains(QLatin1Char('.')));
        }
        hosts.removeDuplicates();
        QCOMPARE(hosts.size(), 4);
        QCOMPARE(form.host->currentText(), host);
        QCOMPARE(form.account->text(), toUnicode(offered.account));
        QCOMPARE(form.password->text(), toUnicode(offered.password));
        QCOMPARE(form.password->echoMode(), QLineEdit::Password);
        QCOMPARE(form.recipient->text(), toUnicode(offered.recipient));
        QCOMPARE(form.help->text(), help);
        QVERIFY(fits(form.help));
    }));
    QVERIFY(f.boxes.shown.empty());
}

void TestSendMail::emptyFieldsAreRefused_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("recipient");

    const QString host = at(server_.port());
    QTest::newRow("host") << QString() << kUser << kPassword << kFriend;
    QTest::newRow("account") << host << QString() << kPassword << kFriend;
    QTest::newRow("password") << host << kUser << QString() << kFriend;
    QTest::newRow("recipient") << host << kUser << kPassword << QString();
    QTest::newRow("all four") << QString() << QString() << QString() << QString();
}

// Nothing reaches the server and the sender stays as it was.
void TestSendMail::emptyFieldsAreRefused() {
    QFETCH(QString, host);
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, recipient);

    ProgramFixture f;
    QVERIFY(startMailing(f));
    const int mails = mailCount();
    const int logins = loginCount();
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        form.fill(host, account, password, recipient);
        QVERIFY(sendAndWait(form.send));
        QVERIFY(form.host->window()->isVisible());
    }));
    QCOMPARE(f.boxes.shown, std::vector<Text>{kFillIn});
    QCOMPARE(f.state().senderAddress, kEarlierSender);
    QCOMPARE(mailCount(), mails);
    QCOMPARE(loginCount(), logins);
}

// The entry on screen goes out as the program composes it; the window stays for another send.
// While the server does not answer, the program goes on: the window says what it is doing, the
// main window takes typing, and "取消发送" stops the attempt long before its time-out.
void TestSendMail::silentServerFreezesNothingAndCanBeCancelled() {
    ProgramFixture f;
    QVERIFY(startMailing(f));
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        form.fill(at(silent_.port()), kUser, kPassword, kFriend);
        auto* window = qobject_cast<SendMailWindow*>(form.send->window());
        auto* progress = window->findChild<QLabel*>(QStringLiteral("标签6"));
        QTest::mouseClick(form.send, Qt::LeftButton);
        QVERIFY(window->isSending());
        QVERIFY(progress->isVisible());
        QVERIFY(!form.send->isEnabled());
        QCOMPARE(form.quit->text(), QStringLiteral("取消发送"));

        QTest::qWait(300);
        QLineEdit* title = f.main().titleEdit();
        title->setText(QStringLiteral("还在写"));
        QTest::keyClick(title, Qt::Key_End);
        typeText(title, QStringLiteral("日记"));
        QCOMPARE(title->text(), QStringLiteral("还在写日记"));
        QVERIFY(window->isSending());

        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(form.quit, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([window] { return !window->isSending(); }, 30000));
        qInfo("cancelled %lld ms after the press", clock.elapsed());
        QVERIFY(form.send->isEnabled());
        QCOMPARE(form.quit->text(), QStringLiteral("我要退出！"));
        QVERIFY(window->isVisible());
    }));
    QCOMPARE(f.boxes.shown, std::vector<Text>{gbk("已经取消了，邮件没有发出。")});
    QVERIFY(!readFile(accountFile(f)).contains(kPassword.toLatin1()));
}

// Closing the window while the mail is on its way does not wait for the server.
void TestSendMail::closingDuringASendDoesNotWait() {
    ProgramFixture f;
    QVERIFY(startMailing(f));
    qint64 closedAfter = -1;
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        form.fill(at(silent_.port()), kUser, kPassword, kFriend);
        QTest::mouseClick(form.send, Qt::LeftButton);
        QElapsedTimer clock;
        clock.start();
        form.send->window()->close();
        closedAfter = clock.elapsed();
    }));
    qInfo("closed %lld ms after the press", closedAfter);
    QVERIFY(f.boxes.shown.empty());
}

void TestSendMail::sendsTheEntry() {
    ProgramFixture f;
    QVERIFY(startMailing(f));
    // Mood and weather not among the items go out as typed.
    const DiaryEntry entry{gbk("春节"), gbk("2010年2月14日9时5分"), gbk("心情古怪"),
                           gbk("下了一场鱼"), gbk("今天放鞭炮。\r\n.\r\n晚上写日记。")};
    f.main().setEntry(entry);
    const int first = mailCount() + 1;
    qint64 elapsed = 0;
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        form.fill(at(server_.port()), kUser, kPassword, kFriend);
        elapsed = pressTimed(form.send);
        QCOMPARE(f.state().senderAddress, kSender);
        // Each send connects anew over the same window.
        form.recipient->setText(QStringLiteral("second@example.com"));
        QVERIFY(sendAndWait(form.send));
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

void TestSendMail::sendsChosenEntriesInListOrder() {
    ProgramFixture f;
    QVERIFY(startMailing(f, {.welcomeHidden = true, .entries = {"一", "二", "三", "四"}}));
    f.open(WindowKind::PastEntries, WindowMode::NonModal);
    PastEntriesWindow* list = f.pastEntries();
    QVERIFY(list);
    QTRY_COMPARE(listedTitles(list).size(), 4);
    // Chosen out of order and one left out: they go in the list's order.
    chooseRows(list, {3, 0, 2});
    const int first = mailCount() + 1;
    QString whatLine;
    QVERIFY(mailFromList(list, QStringLiteral("发送给好友"), [&](const Form& form) {
        whatLine = form.host->window()->findChild<QLabel*>(QStringLiteral("标签6"))->text();
        form.fill(at(server_.port()), kUser, kPassword, kFriend);
        QVERIFY(sendAndWait(form.send));
    }));
    QCOMPARE(whatLine, QStringLiteral("要发送：往事列表里选中的3篇日记"));
    QCOMPARE(f.boxes.shown, std::vector<Text>{sentTo(kFriend)});
    QTRY_COMPARE(mailCount(), first);
    const QJsonObject received = mail(first);
    QCOMPARE(received[u"subject"].toString(), QStringLiteral("小明跟你分享他的3篇日记：一等"));
    const std::vector<DiaryEntry> sent{entryTitled("一"), entryTitled("三"), entryTitled("四")};
    QCOMPARE(QByteArray::fromHex(received[u"body_hex"].toString().toLatin1()), mailBody(sent));
    // All three whole: each title once, the one left out not at all.
    const QString body =
        toUnicode(QByteArray::fromHex(received[u"body_hex"].toString().toLatin1()));
    for (const QString& title :
         {QStringLiteral("：一 "), QStringLiteral("：三 "), QStringLiteral("：四 ")}) {
        QCOMPARE(body.count(title), 1);
    }
    QVERIFY(!body.contains(QStringLiteral("：二 ")));
}

void TestSendMail::sendsTheHolidayAsPdf() {
    std::vector<std::string> titles;
    for (int i = 1; i <= 100; ++i) {
        titles.push_back("第" + std::to_string(i) + "篇");
    }
    std::vector<const char*> names;
    names.reserve(titles.size());
    for (const std::string& title : titles) {
        names.push_back(title.c_str());
    }
    ProgramFixture f;
    QVERIFY(startMailing(f, {.welcomeHidden = true, .entries = names}));
    f.open(WindowKind::PastEntries, WindowMode::NonModal);
    PastEntriesWindow* list = f.pastEntries();
    QVERIFY(list);
    const int first = mailCount() + 1;
    QVERIFY(mailFromList(list, QStringLiteral("把这个假期发给老师或家长…"), [&](const Form& form) {
        form.fill(at(server_.port()), kUser, kPassword, kFriend);
        QVERIFY(sendAndWait(form.send));
    }));
    QCOMPARE(f.boxes.shown, std::vector<Text>{sentTo(kFriend)});
    QTRY_COMPARE(mailCount(), first);
    const QJsonObject received = mail(first);
    const QString book = toUnicode(f.state().bookName());
    QCOMPARE(received[u"subject"].toString(), QStringLiteral("小明的假期日记《%1》").arg(book));
    QCOMPARE(received[u"content_type"].toString(), QStringLiteral("multipart/mixed"));
    const QJsonArray parts = received[u"parts"].toArray();
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[0][u"content_type"].toString(), QStringLiteral("text/plain"));
    QCOMPARE(parts[1][u"content_type"].toString(), QStringLiteral("application/pdf"));
    QCOMPARE(parts[1][u"filename"].toString(), book + QStringLiteral(".pdf"));

    // The attachment is the book's PDF, whole: a reader finds the cover and every entry.
    const QString pdf = temp_.filePath(QStringLiteral("holiday.pdf"));
    QVERIFY(writeFile(pdf, QByteArray::fromHex(parts[1][u"payload_hex"].toString().toLatin1())));
    const QString text = pdfPages(pdf).join(QLatin1Char('\n'));
    QVERIFY(!text.isEmpty());
    for (const char* title : {"第1篇", "第50篇", "第100篇"}) {
        QVERIFY2(text.contains(QString::fromUtf8(title)), title);
    }
}

void TestSendMail::choiceNoLongerInTheBook_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<Text>("message");
    QTest::newRow("another book opened")
        << QStringLiteral("book")
        << gbk("选中的日记不在现在打开的日记本里了，请在往事列表里重新选择。");
    QTest::newRow("entry deleted")
        << QStringLiteral("entry")
        << gbk("有一篇选中的日记已经不在日记本里了，请在往事列表里重新选择。");
}

void TestSendMail::choiceNoLongerInTheBook() {
    QFETCH(QString, change);
    QFETCH(Text, message);
    const BookRecord other{gbk("另一本"), gbk("小明"), Text(), 30, Text()};
    ProgramFixture f;
    QVERIFY(startMailing(f, {.welcomeHidden = true, .entries = {"一", "二"}, .books = {other}}));
    QVERIFY(f.fillBook(other.name, {"别的"}));
    f.open(WindowKind::PastEntries, WindowMode::NonModal);
    PastEntriesWindow* list = f.pastEntries();
    QVERIFY(list);
    QTRY_COMPARE(listedTitles(list).size(), 2);
    chooseRows(list, {0, 1});
    const int before = mailCount();
    QVERIFY(mailFromList(list, QStringLiteral("发送给好友"), [&](const Form& form) {
        form.fill(at(server_.port()), kUser, kPassword, kFriend);
        if (change == QLatin1String("book")) {
            f.app().openBook(1);
        } else {
            const std::vector<RecordKey> keys = f.book().listEntries(0)->keys;
            QCOMPARE(f.book().deleteEntry(keys.back()), EntryOutcome::Done);
        }
        QVERIFY(sendAndWait(form.send));
    }));
    QCOMPARE(f.boxes.shown, std::vector<Text>{message});
    QCOMPARE(mailCount(), before);
}

void TestSendMail::loginOnlyInsideTls_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::newRow("STARTTLS") << QStringLiteral("mail") << kUser << kPassword;
    QTest::newRow("TLS from the first byte")
        << QStringLiteral("implicit") << kLongAccount << kLongPassword;
}

// The login and the mail go only inside TLS, checked against the certificate authority the
// program is told to trust, whichever way the server at host:port speaks it.
void TestSendMail::loginOnlyInsideTls() {
    QFETCH(QString, server);
    QFETCH(QString, account);
    QFETCH(QString, password);
    const QString dir = dirOf(server);

    ProgramFixture f;
    QVERIFY(startMailing(f));
    f.main().setEntry({gbk("春节"), gbk("2010年2月14日"), gbk("开心"), gbk("晴"), gbk("内容")});
    const int first = mailCount(dir) + 1;
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        form.fill(at(portOf(server)), account, password, kFriend);
        QVERIFY(sendAndWait(form.send));
    }));
    QCOMPARE(f.boxes.shown, std::vector<Text>{sentTo(kFriend)});
    QTRY_COMPARE(mailCount(dir), first);
    QVERIFY(mail(first, dir)[u"tls"].toBool());
    const QList<QByteArray> logins = readFile(dir + QStringLiteral("/auth.jsonl")).split('\n');
    QVERIFY(logins.size() >= 2);
    const QJsonObject login = QJsonDocument::fromJson(logins[logins.size() - 2]).object();
    QVERIFY(login[u"tls"].toBool());
    QVERIFY(login[u"success"].toBool());
}

// An account file that cannot be opened is said so once; neither closing the window nor a
// successful send changes it.
void TestSendMail::unreadableAccountFileIsKept() {
    ProgramFixture f;
    QVERIFY(startMailing(f));
    const QString file = accountFile(f);
    const QByteArray damaged = QByteArray("not a record store at all ") + QByteArray(500, '\x01');
    QVERIFY(writeFile(file, damaged));
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        QVERIFY(form.account->text().isEmpty());
        QVERIFY(form.password->text().isEmpty());
        QCOMPARE(form.host->currentText(), QStringLiteral("smtp.qq.com"));
        form.fill(at(server_.port()), kUser, kPassword, kFriend);
        QVERIFY(sendAndWait(form.send));
        QTest::mouseClick(form.quit, Qt::LeftButton);
        QTRY_VERIFY(!visibleWindow(kSendMail));
    }));
    QCOMPARE(f.boxes.shown.size(), size_t(2));
    QCOMPARE(f.boxes.shown[1], sentTo(kFriend));
    QCOMPARE(readFile(file), damaged);
    QVERIFY(f.fatal.calls.empty());
}

// Blanks are a recipient as far as the check goes: the login happens, the server gets no mail.
void TestSendMail::blankRecipientPassesTheCheck() {
    ProgramFixture f;
    QVERIFY(startMailing(f));
    const int mails = mailCount();
    const int logins = loginCount();
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        form.fill(at(server_.port()), kUser, kPassword, QStringLiteral("   "));
        QVERIFY(sendAndWait(form.send));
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
    QTest::addColumn<Text>("message");

    // Refused with 535.
    QTest::newRow("wrong password")
        << QStringLiteral("mail") << kUser << QStringLiteral("wrong") << kLoginRefused;
    QTest::newRow("unknown account")
        << QStringLiteral("mail") << QStringLiteral("stranger") << kPassword << kLoginRefused;
    QTest::newRow("nothing listening")
        << QStringLiteral("closed") << kUser << kPassword << kUnreachable;
    QTest::newRow("server never answers")
        << QStringLiteral("silent") << kUser << kPassword << kTimedOut;
    // The password would reach a server that cannot be told from an impostor: no login at all.
    QTest::newRow("self-signed certificate")
        << QStringLiteral("self-signed") << kUser << kPassword << kUntrusted;
    QTest::newRow("certificate for another host name")
        << QStringLiteral("wrong-name") << kUser << kPassword << kUntrusted;
    // The password would cross the network in clear: it is not sent at all.
    QTest::newRow("server without STARTTLS")
        << QStringLiteral("plain") << kUser << kPassword << kCheckAccount;
    QTest::newRow("server refusing STARTTLS")
        << QStringLiteral("refusing") << kUser << kPassword << kCheckAccount;
}

// Each failure says what went wrong, within the reply time-out and a second of checking; nothing
// is sent and nothing remembered.
void TestSendMail::connectFails() {
    QFETCH(QString, server);
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(Text, message);

    const int port = portOf(server);
    QVERIFY(port > 0);
    const QString dir = server == QLatin1String("plain") || server == QLatin1String("refusing")
                            ? plainMailDir_
                            : dirOf(server);
    ProgramFixture f;
    QVERIFY(startMailing(f));
    const int mails = mailCount();
    const int logins = loginCount(dir);
    qint64 elapsed = 0;
    QByteArray accountsBefore;
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        accountsBefore = readFile(accountFile(f));
        form.fill(at(port), account, password, kFriend);
        elapsed = pressTimed(form.send);
        QVERIFY(form.host->window()->isVisible());
    }));
    qInfo("the refused send took %lld ms", elapsed);
    QVERIFY(elapsed < 4000);
    QCOMPARE(f.boxes.shown, std::vector<Text>{message});
    QCOMPARE(f.state().senderAddress, kEarlierSender);
    QCOMPARE(mailCount(), mails);
    if (message != kLoginRefused) {
        QCOMPARE(loginCount(dir), logins);
    }
    QCOMPARE(readFile(accountFile(f)), accountsBefore);
}

void TestSendMail::unusableServerText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("port not a number") << QStringLiteral("127.0.0.1:abc");
    QTest::newRow("port 0") << QStringLiteral("127.0.0.1:0");
    QTest::newRow("port too high") << QStringLiteral("127.0.0.1:70000");
    QTest::newRow("no host") << QStringLiteral(":25");
}

// A server text that cannot be read says how to write it, and nothing is tried.
void TestSendMail::unusableServerText() {
    QFETCH(QString, text);
    ProgramFixture f;
    QVERIFY(startMailing(f));
    const int logins = loginCount();
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        form.fill(text, kUser, kPassword, kFriend);
        QVERIFY(sendAndWait(form.send));
    }));
    QCOMPARE(f.boxes.shown, std::vector<Text>{kBadServer});
    QCOMPARE(f.state().senderAddress, kEarlierSender);
    QCOMPARE(loginCount(), logins);
}

// The login passed, so the sender is already set; the window stays and the next send goes out.
void TestSendMail::refusedRecipient() {
    ProgramFixture f;
    QVERIFY(startMailing(f));
    const int mails = mailCount();
    Text senderAfterRefusal;
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        form.fill(at(server_.port()), kUser, kPassword, kRefused);
        QVERIFY(sendAndWait(form.send));
        senderAfterRefusal = f.state().senderAddress;
        QVERIFY(storedRecords(f).empty());
        form.recipient->setText(kFriend);
        QVERIFY(sendAndWait(form.send));
    }));
    QCOMPARE(f.boxes.shown, (std::vector<Text>{kNotSent, sentTo(kFriend)}));
    QCOMPARE(senderAfterRefusal, kSender);
    QTRY_COMPARE(mailCount(), mails + 1);
    QCOMPARE(strings(mail(mails + 1)[u"rcpt_tos"]), QStringList{kFriend});
}

// The account that sent takes the place of the one stored before, whole, with its recipient and
// server; a send that fails leaves it, and the file never holds more than one account.
void TestSendMail::accountThatSentIsRememberedWhole() {
    ProgramFixture f;
    QVERIFY(startMailing(f));
    MailAccounts accounts(f.context());
    QVERIFY(accounts.loadMailAccount().has_value());
    const MailAccount old{fromUnicode(kLongAccount), Text("the-password-before-it-changed"),
                          Text("old-friend@example.com"), Text("smtp.qq.com")};
    QVERIFY(accounts.storeMailAccount(old));
    const QString server = at(implicit_.port());
    const MailAccount sent{fromUnicode(kLongAccount), fromUnicode(kLongPassword),
                           fromUnicode(kFriend), fromUnicode(server)};

    QVERIFY(inMailWindow(f, [&](const Form& form) {
        QCOMPARE(form.account->text(), kLongAccount);
        QCOMPARE(form.password->text(), toUnicode(old.password));
        QCOMPARE(form.recipient->text(), toUnicode(old.recipient));
        form.host->setEditText(server);
        QVERIFY(sendAndWait(form.send));
        QCOMPARE(storedRecords(f), std::vector{old});
        form.password->setText(kLongPassword);
        form.recipient->setText(kFriend);
        QVERIFY(sendAndWait(form.send));
        QCOMPARE(storedRecords(f), std::vector{sent});
    }));
    QCOMPARE(f.boxes.shown, (std::vector<Text>{kLoginRefused, sentTo(kFriend)}));
    QCOMPARE(f.state().senderAddress, fromUnicode(kLongAccount));

    // Opened again: all of it is back. A wrong password typed now and refused is not kept.
    f.boxes.shown.clear();
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        QCOMPARE(form.host->currentText(), server);
        QCOMPARE(form.account->text(), kLongAccount);
        QCOMPARE(form.password->text(), kLongPassword);
        QCOMPARE(form.recipient->text(), kFriend);
        form.password->setText(QStringLiteral("wrong"));
        QVERIFY(sendAndWait(form.send));
    }));
    QCOMPARE(f.boxes.shown, std::vector<Text>{kLoginRefused});
    QCOMPARE(storedRecords(f), std::vector{sent});
    QCOMPARE(accounts.loadMailAccount(), std::optional(sent));
}

void TestSendMail::closingStoresNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << QStringLiteral("button");
    QTest::newRow("close box") << QStringLiteral("close box");
    QTest::newRow("Esc") << QStringLiteral("Esc");
}

// Only a send remembers an account: whatever was typed, closing leaves the file as it was.
void TestSendMail::closingStoresNothing() {
    QFETCH(QString, how);

    ProgramFixture f;
    QVERIFY(startMailing(f));
    MailAccounts accounts(f.context());
    QVERIFY(accounts.loadMailAccount().has_value());
    const MailAccount first{Text("first@qq.com"), Text("first-pw"), Text("friend@qq.com"),
                            Text("smtp.qq.com")};
    QVERIFY(accounts.storeMailAccount(first));
    const QByteArray before = readFile(accountFile(f));

    bool closed = false;
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        QWidget* window = form.host->window();
        form.fill(QStringLiteral("smtp.163.com"), QStringLiteral("typed@163.com"),
                  QStringLiteral("typed-pw"), QStringLiteral("other@163.com"));
        if (how == QLatin1String("button")) {
            QTest::mouseClick(form.quit, Qt::LeftButton);
        } else if (how == QLatin1String("close box")) {
            window->close();
        } else {
            // To the window's own box: whichever widget has the keyboard at this moment may still
            // be the main window's, and Esc there would close the program.
            QTest::keyClick(form.account, Qt::Key_Escape);
        }
        QTRY_VERIFY(!visibleWindow(kSendMail));
        closed = true;
    }));
    QVERIFY(closed);
    QVERIFY(f.boxes.shown.empty());
    QCOMPARE(readFile(accountFile(f)), before);

    // Opened again, the account that sent is offered, not the one just typed.
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        QCOMPARE(form.account->text(), toUnicode(first.account));
        QCOMPARE(form.password->text(), toUnicode(first.password));
        QCOMPARE(form.recipient->text(), toUnicode(first.recipient));
    }));
}

void TestSendMail::providerFillsServerAndHelp_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("host");

    // The server box held 127.0.0.1:25 before; a provider's server takes its place.
    QTest::newRow("QQ") << QStringLiteral("xiaoming@qq.com") << QStringLiteral("smtp.qq.com");
    QTest::newRow("163") << QStringLiteral("xiaoming@163.com") << QStringLiteral("smtp.163.com");
    QTest::newRow("126 in capitals")
        << QStringLiteral("XiaoMing@126.COM") << QStringLiteral("smtp.126.com");
    QTest::newRow("yeah.net") << QStringLiteral("xm@yeah.net") << QStringLiteral("smtp.yeah.net");
    QTest::newRow("Sina") << QStringLiteral("xm@sina.com") << QStringLiteral("smtp.sina.com");
    QTest::newRow("Sohu") << QStringLiteral("xm@sohu.com") << QStringLiteral("smtp.sohu.com");
    QTest::newRow("Gmail") << QStringLiteral("xm@gmail.com") << QStringLiteral("smtp.gmail.com");
    QTest::newRow("Foxmail") << QStringLiteral("xm@foxmail.com") << QStringLiteral("smtp.qq.com");
    // No server takes an Outlook password; the box is left as it was.
    QTest::newRow("Outlook") << QStringLiteral("xm@outlook.com") << QStringLiteral("127.0.0.1:25");
    QTest::newRow("Hotmail") << QStringLiteral("xm@hotmail.com") << QStringLiteral("127.0.0.1:25");
    QTest::newRow("another provider")
        << QStringLiteral("xm@example.org") << QStringLiteral("127.0.0.1:25");
    QTest::newRow("a bare user name") << QStringLiteral("12345") << QStringLiteral("127.0.0.1:25");
}

// As the account is typed, a known provider's server goes into the server box and its one line
// of help shows, whole, in the room the window has for it.
void TestSendMail::providerFillsServerAndHelp() {
    QFETCH(QString, typed);
    QFETCH(QString, host);

    ProgramFixture f;
    QVERIFY(startMailing(f));
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        form.host->setEditText(QStringLiteral("127.0.0.1:25"));
        form.account->clear();
        QTest::keyClicks(form.account, typed);
        QCOMPARE(form.host->currentText(), host);
        const MailProvider* provider = providerOfAccount(fromUnicode(typed));
        QCOMPARE(form.help->text(), provider ? toUnicode(provider->help) : kGeneralHelp);
        QVERIFY2(fits(form.help), qPrintable(form.help->text()));
        QVERIFY(form.help->isVisible());
    }));
    QVERIFY(f.boxes.shown.empty());
}

// An Outlook or Hotmail account is told why it cannot send here; no server is tried.
void TestSendMail::outlookIsNotTried() {
    ProgramFixture f;
    QVERIFY(startMailing(f));
    const int logins = loginCount();
    QVERIFY(inMailWindow(f, [&](const Form& form) {
        form.fill(at(server_.port()), QStringLiteral("xiaoming@Hotmail.com"), kPassword, kFriend);
        QVERIFY(sendAndWait(form.send));
    }));
    QCOMPARE(f.boxes.shown, std::vector<Text>{kNoOutlook});
    QCOMPARE(loginCount(), logins);
    QCOMPARE(f.state().senderAddress, kEarlierSender);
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
