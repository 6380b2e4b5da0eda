#include "curl_library.h"
#include "python_server.h"
#include "smtp_client.h"
#include "text.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace wendlow;
using wendlow::test::PythonServer;

Q_DECLARE_METATYPE(wendlow::SmtpConnectResult)

namespace {

const Text user = "user";
const Text password = "secret";
const Text senderAddress = "me@example.com";
const Text friendAddress = "friend@example.com";
const Text refusedAddress = "nobody@example.com";
constexpr int timeoutMs = 2000;

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QStringList strings(const QJsonValue& array) {
    QStringList list;
    for (const QJsonValue v : array.toArray()) {
        list << v.toString();
    }
    return list;
}

QList<QJsonObject> jsonLines(const QString& path) {
    QFile file(path);
    QList<QJsonObject> lines;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty()) {
                lines << QJsonDocument::fromJson(line).object();
            }
        }
    }
    return lines;
}

} // namespace

class TestSmtpClient : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();

    void sendsMail_data();
    void sendsMail();
    void copiesStayInEnvelope();
    void refusedRecipientLeavesSessionUsable();
    void unusableRecipientIsRefused();
    void sendNeedsSession();
    void connectFails_data();
    void connectFails();
    void silentServerTimesOut();
    void cancelStopsTheConnect();
    void connectNeedsLibcurl_data();
    void connectNeedsLibcurl();
    void slowServerWithinLimit_data();
    void slowServerWithinLimit();
    void tlsCarriesLogin_data();
    void tlsCarriesLogin();
    void untrustedCertificateGetsNoPassword_data();
    void untrustedCertificateGetsNoPassword();
    void passwordIsNeverSentInClear_data();
    void passwordIsNeverSentInClear();
    void severalRecipientsInOneHeader();

  private:
    int messageCount(const QString& dir) const {
        return int(QDir(dir).entryList({QStringLiteral("msg-*.json")}, QDir::Files).size());
    }
    QJsonObject message(const QString& dir, int number) const {
        QFile file(dir + QStringLiteral("/msg-%1.json").arg(number));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }
    QByteArray rawMessage(const QString& dir, int number) const {
        QFile file(dir + QStringLiteral("/msg-%1.eml").arg(number));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString caFile() const { return certDir_ + QStringLiteral("/ca.pem"); }

    // The server of that name, and the folder where it keeps mails and logins.
    PythonServer& server(const QString& name);
    QString dirOf(const QString& name) const { return temp_.filePath(name); }

    QTemporaryDir temp_;
    QString plainDir_;
    QString tlsDir_;
    QString refusingDir_;
    QString certDir_;
    PythonServer plain_;      // no STARTTLS at all
    PythonServer tls_;        // STARTTLS with a certificate from the test's own authority
    PythonServer implicit_;   // TLS from the first byte, certificate from the same authority
    PythonServer selfSigned_; // STARTTLS with a certificate that signs itself
    PythonServer wrongName_;  // TLS from the first byte, certificate for another host name
    PythonServer refusing_;   // offers STARTTLS and answers it with 454
    PythonServer silent_;
    PythonServer unreachable_;
};

void TestSmtpClient::initTestCase() {
    test::clearProxyEnvironment();
    QVERIFY(temp_.isValid());
    plainDir_ = temp_.filePath(QStringLiteral("plain"));
    tlsDir_ = temp_.filePath(QStringLiteral("tls"));
    refusingDir_ = temp_.filePath(QStringLiteral("refusing"));
    certDir_ = temp_.filePath(QStringLiteral("certs"));
    const QString refusingCerts = temp_.filePath(QStringLiteral("refusing-certs"));
    for (const QString& dir : {plainDir_, tlsDir_, refusingDir_, certDir_, refusingCerts}) {
        QVERIFY(QDir().mkpath(dir));
    }
    const QString script = QStringLiteral(WENDLOW_SMTP_SERVER);
    QVERIFY2(plain_.start(script, {QStringLiteral("--dir"), plainDir_}),
             plain_.output().constData());
    QVERIFY2(
        tls_.start(script, {QStringLiteral("--dir"), tlsDir_, QStringLiteral("--tls-dir"), certDir_,
                            QStringLiteral("--reject"), QString::fromLatin1(refusedAddress)}),
        tls_.output().constData());
    for (const char* name : {"implicit", "self-signed", "wrong-name"}) {
        QVERIFY(QDir().mkpath(dirOf(QLatin1String(name))));
    }
    const auto withCerts = [this](const QString& name, const QStringList& more) {
        return QStringList{QStringLiteral("--dir"), dirOf(name), QStringLiteral("--tls-dir"),
                           certDir_} +
               more;
    };
    QVERIFY2(implicit_.start(
                 script, withCerts(QStringLiteral("implicit"), {QStringLiteral("--implicit-tls")})),
             implicit_.output().constData());
    QVERIFY2(selfSigned_.start(script, withCerts(QStringLiteral("self-signed"),
                                                 {QStringLiteral("--self-signed")})),
             selfSigned_.output().constData());
    QVERIFY2(wrongName_.start(
                 script, withCerts(QStringLiteral("wrong-name"),
                                   {QStringLiteral("--implicit-tls"), QStringLiteral("--cert-name"),
                                    QStringLiteral("mail.example.test")})),
             wrongName_.output().constData());
    QVERIFY2(
        refusing_.start(script, {QStringLiteral("--dir"), refusingDir_, QStringLiteral("--tls-dir"),
                                 refusingCerts, QStringLiteral("--refuse-starttls")}),
        refusing_.output().constData());
    QVERIFY2(silent_.start(script, {QStringLiteral("--silent")}), silent_.output().constData());
    QVERIFY2(unreachable_.start(script, {QStringLiteral("--unreachable")}),
             unreachable_.output().constData());
}

void TestSmtpClient::cleanupTestCase() {
    plain_.stop();
    tls_.stop();
    refusing_.stop();
    silent_.stop();
    unreachable_.stop();
    implicit_.stop();
    selfSigned_.stop();
    wrongName_.stop();
}

PythonServer& TestSmtpClient::server(const QString& name) {
    return name == QLatin1String("implicit")      ? implicit_
           : name == QLatin1String("self-signed") ? selfSigned_
           : name == QLatin1String("wrong-name")  ? wrongName_
                                                  : tls_;
}

void TestSmtpClient::sendsMail_data() {
    QTest::addColumn<Text>("subject");
    QTest::addColumn<QString>("expectedSubject");
    QTest::addColumn<Text>("body");
    QTest::addColumn<Text>("expectedBody");
    QTest::addColumn<QString>("bodyCharset");

    const char* entry = "日记标题：春节     这篇日记完成于：2010年2月14日9时5分\r\n"
                        "那时我的心情开心     以及那时的天气：晴\r\n今天放鞭炮。";
    QTest::newRow("entry as the mail window builds it")
        << gbk("小明跟你分享他的日记：春节") << u("小明跟你分享他的日记：春节") << gbk(entry)
        << gbk(entry) << QStringLiteral("gbk");

    // One ASCII byte first puts every later character on an odd offset, so a word cut at a
    // fixed byte count would split one.
    const char* longSubject = "a小明跟你分享他的日记：寒假里的第一场大雪，我们在院子里堆了一个很大"
                              "的雪人，还给它戴上了红色的帽子和围巾，真开心啊";
    QTest::newRow("long subject over several words")
        << gbk(longSubject) << u(longSubject) << gbk("短") << gbk("短") << QStringLiteral("gbk");

    // U+20BB7 has no GBK code; GB18030 gives it four bytes.
    const char* rare = "a𠮷祥如意𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷";
    QTest::newRow("four-byte characters")
        << gbk(rare) << u(rare) << gbk("吉𠮷\r\n") << gbk("吉𠮷\r\n") << QStringLiteral("gb18030");

    const Text dots = ".\r\n..\r\n.hidden\r\nend.\r\n.";
    QTest::newRow("lines of dots") << gbk("点") << u("点") << dots << dots << QStringLiteral("gbk");

    QTest::newRow("line breaks made CR LF")
        << gbk("换行") << u("换行") << gbk("一\n二\r三\r\n\n") << gbk("一\r\n二\r\n三\r\n\r\n")
        << QStringLiteral("gbk");

    QTest::newRow("empty subject and body")
        << Text() << QString() << Text() << Text() << QStringLiteral("gbk");
}

void TestSmtpClient::sendsMail() {
    QFETCH(Text, subject);
    QFETCH(QString, expectedSubject);
    QFETCH(Text, body);
    QFETCH(Text, expectedBody);
    QFETCH(QString, bodyCharset);

    SmtpClient client;
    client.setCaFile(caFile());
    QCOMPARE(client.smtpConnect("127.0.0.1", tls_.port(), user, password, timeoutMs),
             SmtpConnectResult::Connected);
    const int before = messageCount(tlsDir_);
    const Text result =
        client.smtpSend(subject, body, friendAddress, Text(), Text(), senderAddress, senderAddress);
    QVERIFY2(result.isEmpty(), result.constData());
    QCOMPARE(messageCount(tlsDir_), before + 1);

    const QJsonObject mail = message(tlsDir_, before + 1);
    QCOMPARE(mail[u"mail_from"].toString(), QStringLiteral("me@example.com"));
    QCOMPARE(strings(mail[u"rcpt_tos"]), QStringList{QStringLiteral("friend@example.com")});
    QCOMPARE(mail[u"from"].toString(), QStringLiteral("me@example.com"));
    QCOMPARE(mail[u"to"].toString(), QStringLiteral("friend@example.com"));
    QCOMPARE(mail[u"reply_to"].toString(), QStringLiteral("me@example.com"));
    QCOMPARE(mail[u"subject"].toString(), expectedSubject);
    QCOMPARE(mail[u"mime_version"].toString(), QStringLiteral("1.0"));
    QCOMPARE(mail[u"content_type"].toString(), QStringLiteral("text/plain"));
    QCOMPARE(mail[u"charset"].toString(), bodyCharset);
    QCOMPARE(mail[u"transfer_encoding"].toString(), QStringLiteral("base64"));
    QCOMPARE(QByteArray::fromHex(mail[u"body_hex"].toString().toLatin1()), expectedBody);
    QVERIFY(!mail[u"date"].toString().isEmpty());
    QVERIFY(mail[u"message_id"].toString().contains(QLatin1Char('@')));

    QVERIFY(mail[u"crlf_only"].toBool());
    QVERIFY(mail[u"seven_bit"].toBool());
    QVERIFY2(mail[u"max_line_length"].toInt() <= 76,
             QByteArray::number(mail[u"max_line_length"].toInt()).constData());
    const QString wordCharset = expectedSubject.toUcs4().size() == expectedSubject.size()
                                    ? QStringLiteral("GBK")
                                    : QStringLiteral("GB18030");
    for (const QJsonValue word : mail[u"encoded_words"].toArray()) {
        const QJsonObject w = word.toObject();
        QVERIFY2(w[u"length"].toInt() <= 75, QByteArray::number(w[u"length"].toInt()).constData());
        QVERIFY(w[u"whole"].toBool());
        QCOMPARE(w[u"charset"].toString(), wordCharset);
    }
}

void TestSmtpClient::copiesStayInEnvelope() {
    SmtpClient client;
    client.setCaFile(caFile());
    QCOMPARE(client.smtpConnect("127.0.0.1", tls_.port(), user, password, timeoutMs),
             SmtpConnectResult::Connected);
    const int before = messageCount(tlsDir_);
    const Text result =
        client.smtpSend(gbk("抄送"), gbk("正文"), friendAddress, "copy@example.com",
                        " hidden@example.com; second@example.com ", senderAddress, senderAddress);
    QVERIFY2(result.isEmpty(), result.constData());
    QCOMPARE(messageCount(tlsDir_), before + 1);

    const QJsonObject mail = message(tlsDir_, before + 1);
    QCOMPARE(
        strings(mail[u"rcpt_tos"]),
        (QStringList{QStringLiteral("friend@example.com"), QStringLiteral("copy@example.com"),
                     QStringLiteral("hidden@example.com"), QStringLiteral("second@example.com")}));
    QCOMPARE(mail[u"to"].toString(), QStringLiteral("friend@example.com"));
    const QStringList headers = strings(mail[u"headers"]);
    QVERIFY2(!headers.contains(u"Bcc", Qt::CaseInsensitive), qPrintable(headers.join(u',')));
    QVERIFY2(!headers.contains(u"Cc", Qt::CaseInsensitive), qPrintable(headers.join(u',')));
    QVERIFY(!rawMessage(tlsDir_, before + 1).contains("hidden"));
}

void TestSmtpClient::refusedRecipientLeavesSessionUsable() {
    SmtpClient client;
    client.setCaFile(caFile());
    QCOMPARE(client.smtpConnect("127.0.0.1", tls_.port(), user, password, timeoutMs),
             SmtpConnectResult::Connected);
    const int before = messageCount(tlsDir_);

    // Refused as the recipient, and as a copy next to an accepted one: nothing is delivered.
    QVERIFY(!client
                 .smtpSend(gbk("主题"), gbk("正文"), refusedAddress, Text(), Text(), senderAddress,
                           senderAddress)
                 .isEmpty());
    QVERIFY(!client
                 .smtpSend(gbk("主题"), gbk("正文"), friendAddress, refusedAddress, Text(),
                           senderAddress, senderAddress)
                 .isEmpty());
    QCOMPARE(messageCount(tlsDir_), before);

    // The same session carries the next mail.
    const Text result = client.smtpSend(gbk("主题"), gbk("正文"), friendAddress, Text(), Text(),
                                        senderAddress, senderAddress);
    QVERIFY2(result.isEmpty(), result.constData());
    QCOMPARE(messageCount(tlsDir_), before + 1);
}

void TestSmtpClient::unusableRecipientIsRefused() {
    SmtpClient client;
    client.setCaFile(caFile());
    QCOMPARE(client.smtpConnect("127.0.0.1", tls_.port(), user, password, timeoutMs),
             SmtpConnectResult::Connected);
    const int before = messageCount(tlsDir_);
    QVERIFY(!client
                 .smtpSend(gbk("主题"), gbk("正文"), "   ", Text(), Text(), senderAddress,
                           senderAddress)
                 .isEmpty());
    QVERIFY(!client
                 .smtpSend(gbk("主题"), gbk("正文"), "friend@example.com>\r\nRSET", Text(), Text(),
                           senderAddress, senderAddress)
                 .isEmpty());
    QCOMPARE(messageCount(tlsDir_), before);
}

void TestSmtpClient::sendNeedsSession() {
    SmtpClient never;
    QVERIFY(!never
                 .smtpSend(gbk("主题"), gbk("正文"), friendAddress, Text(), Text(), senderAddress,
                           senderAddress)
                 .isEmpty());

    // A failed connect also ends the session that was open before it.
    SmtpClient client;
    client.setCaFile(caFile());
    QCOMPARE(client.smtpConnect("127.0.0.1", tls_.port(), user, password, timeoutMs),
             SmtpConnectResult::Connected);
    QCOMPARE(client.smtpConnect("127.0.0.1", tls_.port(), user, "wrong", timeoutMs),
             SmtpConnectResult::LoginRefused);
    const int before = messageCount(tlsDir_);
    QVERIFY(!client
                 .smtpSend(gbk("主题"), gbk("正文"), friendAddress, Text(), Text(), senderAddress,
                           senderAddress)
                 .isEmpty());
    QCOMPARE(messageCount(tlsDir_), before);
}

void TestSmtpClient::connectFails_data() {
    QTest::addColumn<Text>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<Text>("account");
    QTest::addColumn<Text>("secret");
    QTest::addColumn<SmtpConnectResult>("result");

    using R = SmtpConnectResult;
    QTest::newRow("wrong password (535 after STARTTLS)")
        << Text("127.0.0.1") << tls_.port() << user << Text("wrong") << R::LoginRefused;
    QTest::newRow("wrong password (535 over TLS from the start)")
        << Text("127.0.0.1") << implicit_.port() << user << Text("wrong") << R::LoginRefused;
    QTest::newRow("unknown account")
        << Text("127.0.0.1") << tls_.port() << Text("other") << password << R::LoginRefused;
    QTest::newRow("closed port") << Text("127.0.0.1") << test::closedPort() << user << password
                                 << R::Unreachable;
    QTest::newRow("TCP connect never answered")
        << Text("127.0.0.1") << unreachable_.port() << user << password << R::Unreachable;
    QTest::newRow("host not found")
        << Text("no-such-host.invalid") << 25 << user << password << R::Unreachable;
    QTest::newRow("not a host name")
        << Text("127.0.0.1/x@y") << tls_.port() << user << password << R::Unreachable;
    QTest::newRow("host only blanks")
        << Text("   ") << tls_.port() << user << password << R::Unreachable;
    QTest::newRow("port out of range")
        << Text("127.0.0.1") << 65536 << user << password << R::Unreachable;
}

void TestSmtpClient::connectFails() {
    QFETCH(Text, host);
    QFETCH(int, port);
    QFETCH(Text, account);
    QFETCH(Text, secret);
    QFETCH(SmtpConnectResult, result);

    SmtpClient client;
    client.setCaFile(caFile());
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(client.smtpConnect(host, port, account, secret, timeoutMs), result);
    qInfo("failed after %lld ms", timer.elapsed());
    // The TCP connect is checked about once a second after the time-out.
    QVERIFY(timer.elapsed() < timeoutMs + 2000);
}

// A server that takes the connection and never says a word: given up after the time-out, and
// told apart from one that cannot be reached. On this port the client first tries TLS, whose
// handshake goes unanswered.
void TestSmtpClient::silentServerTimesOut() {
    SmtpClient client;
    client.setCaFile(caFile());
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(client.smtpConnect("127.0.0.1", silent_.port(), user, password, timeoutMs),
             SmtpConnectResult::TimedOut);
    qInfo("silent server given up after %lld ms", timer.elapsed());
    QVERIFY(timer.elapsed() >= timeoutMs - 100);
    QVERIFY(timer.elapsed() < timeoutMs + 2000);
}

// A flag set from another thread stops a connect to a server that never answers, as the mail
// window's "取消发送" does.
void TestSmtpClient::cancelStopsTheConnect() {
    std::atomic<bool> cancel = false;
    SmtpClient client;
    client.setCaFile(caFile());
    client.setCancel(&cancel);
    SmtpConnectResult result = SmtpConnectResult::Connected;
    QElapsedTimer timer;
    timer.start();
    std::thread connecting(
        [&] { result = client.smtpConnect("127.0.0.1", silent_.port(), user, password, 10000); });
    QTest::qWait(300);
    cancel = true;
    connecting.join();
    qInfo("stopped %lld ms after the start", timer.elapsed());
    QCOMPARE(result, SmtpConnectResult::Cancelled);
}

void TestSmtpClient::connectNeedsLibcurl_data() {
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<bool>("connects");
    QTest::newRow("installed") << QByteArray("libcurl.so.4") << true;
    QTest::newRow("not installed") << QByteArray("libwendlow-no-such-library.so.4") << false;
    QTest::newRow("another library in its place") << QByteArray("libz.so.1") << false;
}

// Without a usable libcurl a connect fails, each time, for no reason the user could mend.
void TestSmtpClient::connectNeedsLibcurl() {
    QFETCH(QByteArray, library);
    QFETCH(bool, connects);
    net::CurlLibrary curl(library.constData());
    for (int attempt = 0; attempt < 2; ++attempt) {
        SmtpClient client(curl);
        client.setCaFile(caFile());
        QCOMPARE(client.smtpConnect("127.0.0.1", tls_.port(), user, password, timeoutMs),
                 connects ? SmtpConnectResult::Connected : SmtpConnectResult::Failed);
        if (!connects) {
            QVERIFY(client.smtpSend("subject", "body", friendAddress, Text(), Text(), senderAddress,
                                    senderAddress) != Text());
        }
    }
}

// Every reply comes late but within the time-out: the login and the mail take several times the
// time-out in all and still succeed.
void TestSmtpClient::slowServerWithinLimit_data() {
    QTest::addColumn<QStringList>("mode");
    QTest::newRow("STARTTLS") << QStringList();
    QTest::newRow("TLS from the first byte") << QStringList{QStringLiteral("--implicit-tls")};
}

void TestSmtpClient::slowServerWithinLimit() {
    QFETCH(QStringList, mode);
    QTemporaryDir dir;
    QTemporaryDir certs;
    PythonServer slow;
    QVERIFY2(
        slow.start(QStringLiteral(WENDLOW_SMTP_SERVER),
                   QStringList{QStringLiteral("--dir"), dir.path(), QStringLiteral("--tls-dir"),
                               certs.path(), QStringLiteral("--delay"), QStringLiteral("1.0")} +
                       mode),
        slow.output().constData());
    SmtpClient client;
    client.setCaFile(certs.filePath(QStringLiteral("ca.pem")));
    QCOMPARE(client.smtpConnect("127.0.0.1", slow.port(), user, password, timeoutMs),
             SmtpConnectResult::Connected);
    const Text result = client.smtpSend(gbk("慢"), gbk("正文"), friendAddress, Text(), Text(),
                                        senderAddress, senderAddress);
    QVERIFY2(result.isEmpty(), result.constData());
    QCOMPARE(messageCount(dir.path()), 1);
}

void TestSmtpClient::tlsCarriesLogin_data() {
    QTest::addColumn<QString>("server");
    // Both on ports of no fixed kind: TLS is tried first, and a server in clear gets STARTTLS.
    QTest::newRow("STARTTLS") << QStringLiteral("tls");
    QTest::newRow("TLS from the first byte") << QStringLiteral("implicit");
}

void TestSmtpClient::tlsCarriesLogin() {
    QFETCH(QString, server);
    const QString dir = server == QLatin1String("tls") ? tlsDir_ : dirOf(server);
    const QString authLog = dir + QStringLiteral("/auth.jsonl");
    const qsizetype loginsBefore = jsonLines(authLog).size();
    SmtpClient client;
    client.setCaFile(caFile());
    QCOMPARE(
        client.smtpConnect("127.0.0.1", this->server(server).port(), user, password, timeoutMs),
        SmtpConnectResult::Connected);
    const int before = messageCount(dir);
    const Text result = client.smtpSend(gbk("加密"), gbk("正文\r\n"), friendAddress, Text(), Text(),
                                        senderAddress, senderAddress);
    QVERIFY2(result.isEmpty(), result.constData());
    QCOMPARE(messageCount(dir), before + 1);
    QVERIFY(message(dir, before + 1)[u"tls"].toBool());

    // One login, and it happened inside TLS.
    const QList<QJsonObject> logins = jsonLines(authLog);
    QCOMPARE(logins.size(), loginsBefore + 1);
    QVERIFY(logins.last()[u"success"].toBool());
    QVERIFY(logins.last()[u"tls"].toBool());
}

void TestSmtpClient::untrustedCertificateGetsNoPassword_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("trustTestAuthority");

    // The system's authorities did not sign the test servers' certificates.
    QTest::newRow("unknown authority, STARTTLS") << QStringLiteral("tls") << false;
    QTest::newRow("unknown authority, TLS from the first byte")
        << QStringLiteral("implicit") << false;
    QTest::newRow("self-signed") << QStringLiteral("self-signed") << true;
    QTest::newRow("certificate for another host name") << QStringLiteral("wrong-name") << true;
}

void TestSmtpClient::untrustedCertificateGetsNoPassword() {
    QFETCH(QString, server);
    QFETCH(bool, trustTestAuthority);
    const QString dir = server == QLatin1String("tls") ? tlsDir_ : dirOf(server);
    const QString authLog = dir + QStringLiteral("/auth.jsonl");
    const qsizetype before = jsonLines(authLog).size();
    SmtpClient client;
    if (trustTestAuthority) {
        client.setCaFile(caFile());
    }
    QCOMPARE(
        client.smtpConnect("127.0.0.1", this->server(server).port(), user, password, timeoutMs),
        SmtpConnectResult::UntrustedCertificate);
    QCOMPARE(jsonLines(authLog).size(), before);
}

void TestSmtpClient::passwordIsNeverSentInClear_data() {
    QTest::addColumn<QString>("server");
    QTest::newRow("no STARTTLS offered") << QStringLiteral("plain");
    QTest::newRow("STARTTLS offered, then refused with 454") << QStringLiteral("refusing");
}

// Without TLS the password would cross the network in clear: there is no login, and so no
// session and no mail.
void TestSmtpClient::passwordIsNeverSentInClear() {
    QFETCH(QString, server);
    const bool plain = server == QLatin1String("plain");
    const QString dir = plain ? plainDir_ : refusingDir_;
    const int port = plain ? plain_.port() : refusing_.port();
    SmtpClient client;
    client.setCaFile(caFile());
    QCOMPARE(client.smtpConnect("127.0.0.1", port, user, password, timeoutMs),
             SmtpConnectResult::NoEncryption);
    QVERIFY(!client
                 .smtpSend(gbk("主题"), gbk("正文"), friendAddress, Text(), Text(), senderAddress,
                           senderAddress)
                 .isEmpty());
    QCOMPARE(jsonLines(dir + QStringLiteral("/auth.jsonl")).size(), 0);
    QCOMPARE(messageCount(dir), 0);
}

// Two recipients typed with ";" between them go into the header as one list, as mail readers
// expect it.
void TestSmtpClient::severalRecipientsInOneHeader() {
    SmtpClient client;
    client.setCaFile(caFile());
    QCOMPARE(client.smtpConnect("127.0.0.1", tls_.port(), user, password, timeoutMs),
             SmtpConnectResult::Connected);
    const int before = messageCount(tlsDir_);
    const Text result =
        client.smtpSend(gbk("两个人"), gbk("正文"), "friend@example.com; second@example.com",
                        Text(), Text(), senderAddress, senderAddress);
    QVERIFY2(result.isEmpty(), result.constData());
    const QJsonObject mail = message(tlsDir_, before + 1);
    QCOMPARE(mail[u"to"].toString(), QStringLiteral("friend@example.com, second@example.com"));
    QCOMPARE(strings(mail[u"rcpt_tos"]), (QStringList{QStringLiteral("friend@example.com"),
                                                      QStringLiteral("second@example.com")}));
    QVERIFY(
        rawMessage(tlsDir_, before + 1).contains("To: friend@example.com, second@example.com\r\n"));
}

QTEST_GUILESS_MAIN(TestSmtpClient)
#include "tst_smtp_client.moc"
