#include "entry_day.h"

#include "clock.h"
#include "text.h"

#include <QtTest>

using namespace wendlow;

Q_DECLARE_METATYPE(wendlow::Text)

namespace {

// A list of texts written as one, "|" between them; an empty one stands for none.
QStringList texts(const char* joined) {
    return QString::fromUtf8(joined).split(QLatin1Char('|'));
}

} // namespace

class TestEntryDay : public QObject {
    Q_OBJECT

  private slots:
    void readsTheDayADateBeginsWith_data();
    void readsTheDayADateBeginsWith();
    void yearlessDaysTakeTheirNeighboursYear_data();
    void yearlessDaysTakeTheirNeighboursYear();
    void aSearchIsADayOnlyWhenItIsNothingElse();
};

void TestEntryDay::readsTheDayADateBeginsWith_data() {
    QTest::addColumn<Text>("date");
    QTest::addColumn<QDate>("day"); // invalid: no day with its year is read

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
    QTest::newRow("blanks first") << gbk(" 　2010年2月14日") << QDate(2010, 2, 14);
    QTest::newRow("dashes") << Text("2010-02-14") << QDate(2010, 2, 14);
    QTest::newRow("slashes, then the time") << Text("2010/2/14 9:05") << QDate(2010, 2, 14);
    QTest::newRow("dots") << Text("2010.2.14") << QDate(2010, 2, 14);
    QTest::newRow("号 for 日") << gbk("2010年2月14号") << QDate(2010, 2, 14);
    QTest::newRow("full-width digits") << gbk("２０１０年２月１４日") << QDate(2010, 2, 14);

    QTest::newRow("no day mark") << gbk("2010年2月14") << none;
    QTest::newRow("words") << gbk("寒假第一天") << none;
    QTest::newRow("mixed separators") << Text("2010-02/14") << none;
    QTest::newRow("version number") << Text("2010.2.14.5") << none;
    QTest::newRow("five-digit year") << gbk("20100年2月14日") << none;
    QTest::newRow("three-digit month") << gbk("2010年002月14日") << none;
    QTest::newRow("empty") << Text() << none;
    // Read as a day, but with no year of its own.
    QTest::newRow("no year") << gbk("2月14日") << none;
}

void TestEntryDay::readsTheDayADateBeginsWith() {
    QFETCH(Text, date);
    QFETCH(QDate, day);
    const std::optional<QDate> read = entryDay(date);
    QCOMPARE(read.value_or(QDate()), day);
    QCOMPARE(read.has_value(), day.isValid());
}

// The dates of a book's entries in book order, and the days they are shown on.
void TestEntryDay::yearlessDaysTakeTheirNeighboursYear_data() {
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QStringList>("days"); // ISO, or empty for none

    QTest::newRow("after a full day")
        << texts("2026年12月30日|12月31日") << texts("2026-12-30|2026-12-31");
    QTest::newRow("into January") << texts("2026年12月30日|1月2日|1月3号")
                                  << texts("2026-12-30|2027-01-02|2027-01-03");
    QTest::newRow("before the first full day")
        << texts("12月30日|12月31日|2027年1月1日") << texts("2026-12-30|2026-12-31|2027-01-01");
    QTest::newRow("before, across the year")
        << texts("12月31日|1月1日|2027-01-02") << texts("2026-12-31|2027-01-01|2027-01-02");
    QTest::newRow("no full day: this year, counted back")
        << texts("12月30日|1月2日") << texts("2029-12-30|2030-01-02");
    QTest::newRow("unreadable ones are passed over")
        << texts("2026年12月30日|明天|1月2日") << texts("2026-12-30||2027-01-02");
    QTest::newRow("29 February of a common year")
        << texts("2027年2月28日|2月29日") << texts("2027-02-28|");
}

void TestEntryDay::yearlessDaysTakeTheirNeighboursYear() {
    QFETCH(QStringList, dates);
    QFETCH(QStringList, days);
    std::vector<std::optional<WrittenDay>> written;
    for (const QString& date : dates) {
        written.push_back(writtenDay(fromUnicode(date)));
    }
    QStringList read;
    for (const std::optional<QDate>& day : entryDays(written, 2030)) {
        read << (day ? day->toString(Qt::ISODate) : QString());
    }
    QCOMPARE(read, days);
}

void TestEntryDay::aSearchIsADayOnlyWhenItIsNothingElse() {
    QCOMPARE(wholeWrittenDay(gbk(" 12月5日 ")), std::optional<WrittenDay>(WrittenDay{0, 12, 5}));
    QCOMPARE(wholeWrittenDay("2026-12-06"), std::optional<WrittenDay>(WrittenDay{2026, 12, 6}));
    QVERIFY(!wholeWrittenDay(gbk("12月5日去公园")));
    QVERIFY(!wholeWrittenDay(gbk("12月32日")));
}

QTEST_GUILESS_MAIN(TestEntryDay)
#include "tst_entry_day.moc"
