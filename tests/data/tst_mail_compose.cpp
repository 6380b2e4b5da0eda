// What a mail of several entries, or of the whole holiday, says.

#include "mail_compose.h"

#include <QtTest>

using namespace wendlow;

Q_DECLARE_METATYPE(wendlow::Text)

namespace {

DiaryEntry entry(const char* title, const char* content) {
    return {gbk(title), gbk("2027年1月2日"), gbk("开心"), gbk("下雪"), gbk(content)};
}

} // namespace

class TestMailCompose : public QObject {
    Q_OBJECT

  private slots:
    void subjectNamesTheEntries_data();
    void subjectNamesTheEntries();
    void bodyHoldsEveryEntryInOrder();
    void holidayMail();
};

void TestMailCompose::subjectNamesTheEntries_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<Text>("subject");
    QTest::newRow("one") << 1 << gbk("小明跟你分享他的日记：堆雪人");
    QTest::newRow("three") << 3 << gbk("小明跟你分享他的3篇日记：堆雪人等");
}

void TestMailCompose::subjectNamesTheEntries() {
    QFETCH(int, count);
    QFETCH(Text, subject);
    const std::vector<DiaryEntry> all{entry("堆雪人", "早上"), entry("滑冰", "下午"),
                                      entry("吃西瓜", "晚上")};
    QCOMPARE(mailSubject(gbk("小明"), std::span(all).first(static_cast<size_t>(count))), subject);
}

void TestMailCompose::bodyHoldsEveryEntryInOrder() {
    const std::vector<DiaryEntry> all{entry("堆雪人", "早上下雪了"), entry("滑冰", "下午")};
    const Text body = mailBody(std::span<const DiaryEntry>(all));
    QCOMPARE(body, mailBody(all[0]) + "\r\n\r\n" + Text(36, '-') + "\r\n\r\n" + mailBody(all[1]));
    QCOMPARE(mailBody(std::span(all).first(1)), mailBody(all[0]));
}

void TestMailCompose::holidayMail() {
    QCOMPARE(holidaySubject(gbk("小明"), gbk("我的寒假")), gbk("小明的假期日记《我的寒假》"));
    const Text body = holidayBody(gbk("小明"), gbk("我的寒假"), 24);
    QVERIFY(body.contains(gbk("《我的寒假》，一共24篇日记")));
    QCOMPARE(holidayFileName(gbk("我的寒假")), gbk("我的寒假.pdf"));
}

QTEST_GUILESS_MAIN(TestMailCompose)
#include "tst_mail_compose.moc"
