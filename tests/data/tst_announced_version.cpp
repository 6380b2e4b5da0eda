#include "announced_version.h"

#include <QtTest>

using namespace wendlow;

Q_DECLARE_METATYPE(wendlow::Text)

class TestAnnouncedVersion : public QObject {
    Q_OBJECT

  private slots:
    void readsOnlyAVersionNumber_data();
    void readsOnlyAVersionNumber();
};

void TestAnnouncedVersion::readsOnlyAVersionNumber_data() {
    QTest::addColumn<Text>("body");
    QTest::addColumn<Text>("version"); // empty: announces nothing

    QTest::newRow("1.1") << Text("1.1") << Text("1.1");
    QTest::newRow("three parts") << Text("1.0.1") << Text("1.0.1");
    QTest::newRow("whole number") << Text("2") << Text("2");
    QTest::newRow("line break after it") << Text("1.1\r\n") << Text("1.1");
    QTest::newRow("blanks around it") << Text(" \t1.1 \n") << Text("1.1");
    QTest::newRow("zero byte, then more") << Text("1.1\0tail", 8) << Text("1.1");
    QTest::newRow("full-width digits")
        << Text("\xA3\xB1\xA3\xAE\xA3\xB1") << Text("\xA3\xB1\xA3\xAE\xA3\xB1");

    QTest::newRow("empty") << Text() << Text();
    QTest::newRow("HTML page") << Text("<html><body>1.1</body></html>") << Text();
    QTest::newRow("words after it") << Text("1.1 beta") << Text();
    QTest::newRow("two lines") << Text("1.1\r\n1.2") << Text();
    QTest::newRow("leading dot") << Text(".1") << Text();
    QTest::newRow("trailing dot") << Text("1.") << Text();
    QTest::newRow("two dots") << Text("1..1") << Text();
    QTest::newRow("sign") << Text("-1.1") << Text();
    QTest::newRow("INI text") << Text("banben=1.1") << Text();
}

void TestAnnouncedVersion::readsOnlyAVersionNumber() {
    QFETCH(Text, body);
    QFETCH(Text, version);
    const std::optional<Text> read = announcedVersion(body);
    QCOMPARE(read.value_or(Text()), version);
    QCOMPARE(read.has_value(), !version.isEmpty());
}

QTEST_GUILESS_MAIN(TestAnnouncedVersion)
#include "tst_announced_version.moc"
