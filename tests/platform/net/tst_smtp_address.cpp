#include "smtp_address.h"

#include <QTest>

using namespace wendlow;

Q_DECLARE_METATYPE(std::optional<wendlow::SmtpAddress>)

class TestSmtpAddress : public QObject {
    Q_OBJECT

  private slots:
    void parse_data();
    void parse();
};

void TestSmtpAddress::parse_data() {
    QTest::addColumn<Text>("text");
    QTest::addColumn<std::optional<SmtpAddress>>("address");

    const auto at = [](const char* host, int port) {
        return std::optional(SmtpAddress{Text(host), port});
    };
    const std::optional<SmtpAddress> none;
    QTest::newRow("host alone: SMTPS") << Text("smtp.qq.com") << at("smtp.qq.com", 465);
    QTest::newRow("host and port") << Text("smtp.qq.com:587") << at("smtp.qq.com", 587);
    QTest::newRow("blanks around") << Text("  smtp.163.com : 25 ") << at("smtp.163.com", 25);
    QTest::newRow("IPv4 and port") << Text("127.0.0.1:2525") << at("127.0.0.1", 2525);
    QTest::newRow("bare IPv6") << Text("::1") << at("::1", 465);
    QTest::newRow("IPv6 in brackets") << Text("[::1]") << at("::1", 465);
    QTest::newRow("IPv6 in brackets with port") << Text("[fe80::1]:587") << at("fe80::1", 587);
    QTest::newRow("lowest and highest port") << Text("h:1") << at("h", 1);
    QTest::newRow("highest port") << Text("h:65535") << at("h", 65535);
    QTest::newRow("port 0") << Text("h:0") << none;
    QTest::newRow("port too high") << Text("h:65536") << none;
    QTest::newRow("port not a number") << Text("smtp.qq.com:abc") << none;
    QTest::newRow("signed port") << Text("h:+25") << none;
    QTest::newRow("full-width digits") << gbk("h:４６５") << none;
    QTest::newRow("colon without port") << Text("smtp.qq.com:") << none;
    QTest::newRow("port without host") << Text(":465") << none;
    QTest::newRow("empty") << Text() << none;
    QTest::newRow("blanks only") << Text("   ") << none;
    QTest::newRow("bracket not closed") << Text("[::1:25") << none;
    QTest::newRow("text after the bracket") << Text("[::1]x25") << none;
    QTest::newRow("Chinese host name")
        << gbk("邮件.例子.中国:587") << std::optional(SmtpAddress{gbk("邮件.例子.中国"), 587});
    // 嶿 is 0x8E 0x5D: its trail byte is "]", which must not close the brackets.
    QTest::newRow("character whose trail byte is a bracket")
        << gbk("[嶿]:25") << std::optional(SmtpAddress{gbk("嶿"), 25});
}

void TestSmtpAddress::parse() {
    QFETCH(Text, text);
    QFETCH(std::optional<SmtpAddress>, address);
    QCOMPARE(parseSmtpAddress(text), address);
}

QTEST_GUILESS_MAIN(TestSmtpAddress)
#include "tst_smtp_address.moc"
