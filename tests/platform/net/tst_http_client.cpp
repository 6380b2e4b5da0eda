#include "curl_library.h"
#include "http_client.h"
#include "python_server.h"
#include "text.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace wendlow;
using wendlow::test::PythonServer;

Q_DECLARE_METATYPE(wendlow::HttpReply::Outcome)

class TestHttpClient : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();

    void replies_data();
    void replies();
    void cancelStopsTheRequest();
    void keepsFirst64KiB();
    void sendsHttp10RequestHeaders();
    void failureGivesNothing_data();
    void failureGivesNothing();
    void requestNeedsLibcurl_data();
    void requestNeedsLibcurl();

  private:
    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1").arg(server_.port()) + QLatin1String(path);
    }
    QString secureUrl(const char* path) const {
        return QStringLiteral("https://127.0.0.1:%1").arg(tls_.port()) + QLatin1String(path);
    }
    // A client that trusts the test's own certificate authority.
    HttpClient trustingClient() const {
        HttpClient client;
        client.setCaFile(temp_.filePath(QStringLiteral("ca.pem")));
        return client;
    }
    QList<QJsonObject> requests() const {
        QFile file(log_);
        QList<QJsonObject> list;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                if (!line.isEmpty()) {
                    list << QJsonDocument::fromJson(line).object();
                }
            }
        }
        return list;
    }

    QTemporaryDir temp_;
    QString log_;
    PythonServer server_;
    PythonServer silent_;
    PythonServer tls_;
};

void TestHttpClient::initTestCase() {
    test::clearProxyEnvironment();
    QVERIFY(temp_.isValid());
    log_ = temp_.filePath(QStringLiteral("requests.jsonl"));
    const QString script = QStringLiteral(WENDLOW_HTTP_SERVER);
    QVERIFY2(server_.start(script, {QStringLiteral("--log"), log_}), server_.output().constData());
    QVERIFY2(silent_.start(script, {QStringLiteral("--silent")}), silent_.output().constData());
    QVERIFY2(tls_.start(script, {QStringLiteral("--tls-dir"), temp_.path()}),
             tls_.output().constData());
}

void TestHttpClient::cleanupTestCase() {
    server_.stop();
    silent_.stop();
    tls_.stop();
}

void TestHttpClient::replies_data() {
    QTest::addColumn<bool>("secure");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<HttpReply::Outcome>("outcome");
    QTest::addColumn<Text>("body");

    const auto ok = HttpReply::Outcome::Ok;
    const auto unsafe = HttpReply::Outcome::UnsafeRedirect;
    QTest::newRow("1.1") << false << QByteArray("/v11") << ok << Text("1.1");
    QTest::newRow("1.0.1") << false << QByteArray("/v101") << ok << Text("1.0.1");
    QTest::newRow("trailing CR LF") << false << QByteArray("/crlf") << ok << Text("1.1\r\n");
    QTest::newRow("full-width digits") << false << QByteArray("/fullwidth") << ok << gbk("１．１");
    QTest::newRow("zero byte inside") << false << QByteArray("/zero") << ok << Text("1.1\0tail", 8);
    // An error page is no document, whatever its body says.
    QTest::newRow("error page") << false << QByteArray("/missing") << HttpReply::Outcome::NotFound
                                << Text("<html><body>") + gbk("无此页") +
                                       " not found</body></html>";
    QTest::newRow("over https") << true << QByteArray("/v11") << ok << Text("1.1");
    // Redirects go only to https on the host first asked.
    QTest::newRow("redirect on the same https host")
        << true << QByteArray("/redirect") << ok << Text("1.1");
    QTest::newRow("redirect to plain http") << false << QByteArray("/redirect") << unsafe << Text();
    QTest::newRow("redirect from https down to http")
        << true << QByteArray("/to-http") << unsafe << Text();
    QTest::newRow("redirect to another host")
        << true << QByteArray("/to-other-host") << unsafe << Text();
    QTest::newRow("redirect loop") << true << QByteArray("/loop") << unsafe << Text();
}

void TestHttpClient::replies() {
    QFETCH(bool, secure);
    QFETCH(QByteArray, path);
    QFETCH(HttpReply::Outcome, outcome);
    QFETCH(Text, body);
    HttpClient client = trustingClient();
    const HttpReply reply =
        client.httpGet(secure ? secureUrl(path.constData()) : url(path.constData()));
    QCOMPARE(reply.outcome, outcome);
    QCOMPARE(reply.body, body);
}

// Set from another thread, the flag ends a request to a server that never answers long before
// its time-out.
void TestHttpClient::cancelStopsTheRequest() {
    std::atomic<bool> cancel = false;
    HttpReply reply;
    QElapsedTimer timer;
    timer.start();
    std::thread request([&] {
        reply = HttpClient().httpGet(QStringLiteral("http://127.0.0.1:%1/v11").arg(silent_.port()),
                                     &cancel);
    });
    QTest::qWait(300);
    cancel = true;
    request.join();
    qInfo("stopped %lld ms after the start", timer.elapsed());
    QCOMPARE(reply.outcome, HttpReply::Outcome::Cancelled);
}

void TestHttpClient::keepsFirst64KiB() {
    Text expected;
    for (int i = 0; i < 64 * 1024; ++i) {
        expected += char(i % 251);
    }
    HttpClient client;
    const HttpReply reply = client.httpGet(url("/large"));
    QCOMPARE(reply.outcome, HttpReply::Outcome::Ok);
    QCOMPARE(reply.body, expected);
}

void TestHttpClient::sendsHttp10RequestHeaders() {
    const qsizetype before = requests().size();
    HttpClient client;
    QCOMPARE(client.httpGet(url("/v11")).body, Text("1.1"));
    const QList<QJsonObject> list = requests();
    QCOMPARE(list.size(), before + 1);

    const QJsonObject& request = list.last();
    QCOMPARE(request[u"request_line"].toString(), QStringLiteral("GET /v11 HTTP/1.0"));
    QMultiMap<QString, QString> headers;
    for (const QJsonValue pair : request[u"headers"].toArray()) {
        headers.insert(pair[0].toString().toLower(), pair[1].toString());
    }
    QCOMPARE(headers.values(QStringLiteral("accept")), QStringList{QStringLiteral("*/*")});
    QCOMPARE(headers.values(QStringLiteral("user-agent")),
             QStringList{QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)")});
    QCOMPARE(headers.values(QStringLiteral("pragma")), QStringList{QStringLiteral("no-cache")});
    QCOMPARE(headers.values(QStringLiteral("cache-control")),
             QStringList{QStringLiteral("no-cache")});
}

void TestHttpClient::failureGivesNothing_data() {
    QTest::addColumn<QString>("address");

    QTest::newRow("refused port")
        << QStringLiteral("http://127.0.0.1:%1/v11").arg(test::closedPort());
    QTest::newRow("silent server") << QStringLiteral("http://127.0.0.1:%1/v11").arg(silent_.port());
    // Some bytes arrive, but the body never completes: only the bound on the whole request ends it.
    QTest::newRow("endless trickle") << url("/trickle");
    QTest::newRow("not a web address") << QStringLiteral("file:///etc/hostname");
    QTest::newRow("empty address") << QString();
}

void TestHttpClient::failureGivesNothing() {
    QFETCH(QString, address);
    HttpClient client;
    QElapsedTimer timer;
    timer.start();
    const HttpReply reply = client.httpGet(address);
    qInfo("gave up after %lld ms", timer.elapsed());
    QCOMPARE(reply.outcome, HttpReply::Outcome::Failed);
    QVERIFY2(reply.body.isEmpty(), reply.body.left(80).constData());
    QVERIFY(timer.elapsed() < 15000); // guards against a hang only
}

void TestHttpClient::requestNeedsLibcurl_data() {
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<Text>("body");
    QTest::newRow("installed") << QByteArray("libcurl.so.4") << Text("1.1");
    QTest::newRow("not installed") << QByteArray("libwendlow-no-such-library.so.4") << Text();
    QTest::newRow("another library in its place") << QByteArray("libz.so.1") << Text();
}

// Without a usable libcurl a request gives nothing, each time, as one that finds no server does.
void TestHttpClient::requestNeedsLibcurl() {
    QFETCH(QByteArray, library);
    QFETCH(Text, body);
    net::CurlLibrary curl(library.constData());
    HttpClient client(curl);
    for (int attempt = 0; attempt < 2; ++attempt) {
        QCOMPARE(client.httpGet(url("/v11")).body, body);
    }
}

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_http_client.moc"
