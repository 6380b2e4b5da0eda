#include "holiday_review.h"
#include "holiday_span.h"

#include <QTest>

using namespace wendlow;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(wendlow::HolidayKind)

namespace {

std::vector<DiaryEntry> entriesDated(const QStringList& dates) {
    std::vector<DiaryEntry> entries;
    for (const QString& date : dates) {
        DiaryEntry entry;
        entry.date = fromUnicode(date);
        entry.content = gbk("写了几个字");
        entries.push_back(entry);
    }
    return entries;
}

} // namespace

class TestHolidaySpan : public QObject {
    Q_OBJECT

  private slots:
    void dayAndKind_data();
    void dayAndKind();
    void firstEntryDayStandsIn_data();
    void firstEntryDayStandsIn();
    void storedStart_data();
    void storedStart();
    void reviewFollowsTheStart();
};

void TestHolidaySpan::dayAndKind_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("days");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("day"); // 0: not in the holiday
    QTest::addColumn<HolidayKind>("kind");

    const QDate jan20(2027, 1, 20);
    QTest::newRow("first day") << jan20 << 31 << jan20 << 1 << HolidayKind::Winter;
    QTest::newRow("fifth day") << jan20 << 31 << QDate(2027, 1, 24) << 5 << HolidayKind::Winter;
    QTest::newRow("last day") << jan20 << 31 << QDate(2027, 2, 19) << 31 << HolidayKind::Winter;
    QTest::newRow("the day after") << jan20 << 31 << QDate(2027, 2, 20) << 0 << HolidayKind::Winter;
    QTest::newRow("the day before")
        << jan20 << 31 << QDate(2027, 1, 19) << 0 << HolidayKind::Winter;
    QTest::newRow("over new year")
        << QDate(2026, 12, 28) << 40 << QDate(2027, 1, 2) << 6 << HolidayKind::Winter;
    QTest::newRow("summer") << QDate(2027, 7, 10) << 56 << QDate(2027, 8, 1) << 23
                            << HolidayKind::Summer;
    // Begun in late June, it is mostly July and August.
    QTest::newRow("summer from June")
        << QDate(2027, 6, 28) << 60 << QDate(2027, 6, 28) << 1 << HolidayKind::Summer;
    QTest::newRow("a week in October")
        << QDate(2027, 10, 1) << 7 << QDate(2027, 10, 3) << 3 << HolidayKind::Other;
    QTest::newRow("a week in May")
        << QDate(2027, 5, 1) << 5 << QDate(2027, 5, 1) << 1 << HolidayKind::Other;
    QTest::newRow("0 days are 1") << jan20 << 0 << jan20 << 1 << HolidayKind::Winter;
    QTest::newRow("0 days, the next day")
        << jan20 << 0 << QDate(2027, 1, 21) << 0 << HolidayKind::Winter;
    QTest::newRow("no first day") << QDate() << 31 << jan20 << 0 << HolidayKind::Other;
}

void TestHolidaySpan::dayAndKind() {
    QFETCH(QDate, first);
    QFETCH(int, days);
    QFETCH(QDate, today);
    QFETCH(int, day);
    QFETCH(HolidayKind, kind);

    const HolidaySpan span{first, days};
    QCOMPARE(span.dayOf(today), day == 0 ? std::nullopt : std::optional<int>(day));
    QCOMPARE(holidayKind(span), kind);
}

void TestHolidaySpan::firstEntryDayStandsIn_data() {
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QDate>("first");

    const QDate today(2027, 2, 1);
    QTest::newRow("no entries: the fallback") << QStringList{} << today;
    QTest::newRow("no dated entry") << QStringList{u"寒假第一天"_s, u""_s} << today;
    QTest::newRow("the first in book order, not the earliest")
        << QStringList{u"2027年1月22日9时5分"_s, u"2027年1月20日"_s} << QDate(2027, 1, 22);
    QTest::newRow("undated first, then a typed form")
        << QStringList{u"某一天"_s, u"2027-01-21"_s} << QDate(2027, 1, 21);
    QTest::newRow("without its year, read beside its neighbour")
        << QStringList{u"12月30日"_s, u"2027年1月2日"_s} << QDate(2026, 12, 30);
}

void TestHolidaySpan::firstEntryDayStandsIn() {
    QFETCH(QStringList, dates);
    QFETCH(QDate, first);
    QCOMPARE(firstEntryDay(entriesDated(dates), QDate(2027, 2, 1)), first);
}

void TestHolidaySpan::storedStart_data() {
    QTest::addColumn<Text>("stored");
    QTest::addColumn<QDate>("start");

    QTest::newRow("a day") << Text("2027-01-20") << QDate(2027, 1, 20);
    QTest::newRow("nothing: a book before starts") << Text() << QDate();
    QTest::newRow("blanks around it") << Text(" 2027-01-20 ") << QDate(2027, 1, 20);
    QTest::newRow("no such day") << Text("2027-02-30") << QDate();
    QTest::newRow("not a date") << gbk("寒假") << QDate();
}

// What the registry keeps reads back as the day; anything else as no start.
void TestHolidaySpan::storedStart() {
    QFETCH(Text, stored);
    QFETCH(QDate, start);
    QCOMPARE(holidayStartFromStored(stored), start);
    if (start.isValid()) {
        QCOMPARE(holidayStartFromStored(storedHolidayStart(start)), start);
    } else {
        QCOMPARE(storedHolidayStart(start), Text());
    }
}

// A start of the book's own places the holiday, whatever day the first entry names: entries
// before it count outside, and a book without entries is not taken to start today.
void TestHolidaySpan::reviewFollowsTheStart() {
    const std::vector<DiaryEntry> book =
        entriesDated({u"2027年1月22日"_s, u"2027年1月18日"_s, u"2027年1月21日"_s});
    const QDate start(2027, 1, 20);
    const HolidayReview review = reviewHoliday(book, 10, QDate(2027, 1, 24), start);
    QCOMPARE(review.firstDay(), start);
    QCOMPARE(review.length(), 10);
    QCOMPARE(review.todayAt, std::optional<int>(4));
    QCOMPARE(review.daysWritten, 2);
    QCOMPARE(review.entriesOutside, 1);
    QVERIFY(!review.startsToday);
    QCOMPARE(review.missedDays, (std::vector<QDate>{QDate(2027, 1, 20), QDate(2027, 1, 23)}));

    const HolidayReview empty = reviewHoliday({}, 10, QDate(2027, 1, 24), start);
    QCOMPARE(empty.firstDay(), start);
    QVERIFY(!empty.startsToday);
    // Without one, the first entry's day, as before.
    QCOMPARE(reviewHoliday(book, 10, QDate(2027, 1, 24)).firstDay(), QDate(2027, 1, 22));
}

QTEST_GUILESS_MAIN(TestHolidaySpan)
#include "tst_holiday_span.moc"
