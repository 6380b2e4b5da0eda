#include "entry_day.h"

#include "clock.h"
#include "text.h"

#include <QtTest>

using namespace wendlow;

Q_DECLARE_METATYPE(wendlow::Text)

class TestEntryDay : public QObject {
    Q_OBJECT

  private slots:
    void readsTheDayADateBeginsWith_data();
    void readsTheDayADateBeginsWith();
};

void TestEntryDay::readsTheDayADateBeginsWith_data() {
    QTest::addColumn<Text>("date");
    QTest::addColumn<QDate>("day"); // invalid: nothing is read

    const QDate none;
    QTest::newRow("date only") << gbk("2010年2月14日") << QDate(2010, 2, 14);
    QTest::newRow("with the time")
        << formatDateTime(QDateTime(QDate(2008, 1, 25), QTime(9, 5, 3))).left(20)
        << QDate(2008, 1, 25);
    // Stored cut to 20 bytes, ending on the lead byte of "秒".
    QTest::newRow("cut inside a character")
        << formatDateTime(QDateTime(QDate(2008, 1, 1), QTime(1, 1, 1))).left(20)
        << QDate(2008, 1, 1);
    QTest::newRow("leading zeros") << gbk("2010年02月04日") << QDate(2010, 2, 4);
    QTest::newRow("year 100") << gbk("100年1月1日") << QDate(100, 1, 1);
    QTest::newRow("leap day") << gbk("2012年2月29日") << QDate(2012, 2, 29);

    QTest::newRow("no such day") << gbk("2010年2月30日") << none;
    QTest::newRow("month 13") << gbk("2010年13月1日") << none;
    QTest::newRow("day 0") << gbk("2010年1月0日") << none;
    QTest::newRow("year 0") << gbk("0年1月1日") << none;
    QTest::newRow("no day mark") << gbk("2010年2月14") << none;
    QTest::newRow("words") << gbk("寒假第一天") << none;
    QTest::newRow("blank first") << gbk(" 2010年2月14日") << none;
    QTest::newRow("dashes") << Text("2010-02-14") << none;
    QTest::newRow("five-digit year") << gbk("20100年2月14日") << none;
    QTest::newRow("empty") << Text() << none;
}

void TestEntryDay::readsTheDayADateBeginsWith() {
    QFETCH(Text, date);
    QFETCH(QDate, day);
    const std::optional<QDate> read = entryDay(date);
    QCOMPARE(read.value_or(QDate()), day);
    QCOMPARE(read.has_value(), day.isValid());
}

QTEST_GUILESS_MAIN(TestEntryDay)
#include "tst_entry_day.moc"
