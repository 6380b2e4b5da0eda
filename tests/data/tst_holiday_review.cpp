// The arithmetic of a holiday review: the holiday's span, the days written and missed, the runs
// of days, the characters and the favourite kinds, for small books written as tables.

#include "entry_kinds.h"
#include "holiday_review.h"
#include "text.h"

#include <QtTest>

using namespace wendlow;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(wendlow::Text)

namespace {

// Entries written as "date|mood|weather|content", one per item; missing parts are empty.
std::vector<DiaryEntry> entriesFrom(const QStringList& written) {
    std::vector<DiaryEntry> entries;
    for (const QString& line : written) {
        const QStringList parts = line.split(u'|');
        DiaryEntry entry;
        entry.title = fromUnicode(u"第"_s + QString::number(entries.size() + 1) + u"篇"_s);
        entry.date = fromUnicode(parts.value(0));
        entry.mood = fromUnicode(parts.value(1));
        entry.weather = fromUnicode(parts.value(2));
        entry.content = fromUnicode(parts.value(3));
        entries.push_back(entry);
    }
    return entries;
}

// Days as "1/11 1/12", the way the table writes them.
QString daysText(const std::vector<QDate>& days) {
    QStringList parts;
    for (const QDate& day : days) {
        parts << QStringLiteral("%1/%2").arg(day.month()).arg(day.day());
    }
    return parts.join(u' ');
}

// The kinds counted, as "开心2 难过1", in the kinds' order.
QString countsText(const EntryKinds& kinds, const std::vector<int>& counts) {
    QStringList parts;
    for (size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] > 0) {
            parts << kinds.kinds()[static_cast<qsizetype>(i)] + QString::number(counts[i]);
        }
    }
    return parts.join(u' ');
}

QString kindName(const EntryKinds& kinds, std::optional<int> kind) {
    return kind ? kinds.kinds()[*kind] : QString();
}

const QDate kJan10(2025, 1, 10);

} // namespace

class TestHolidayReview : public QObject {
    Q_OBJECT

  private slots:
    void spanDaysAndRuns_data();
    void spanDaysAndRuns();
    void charactersAreCodePointsButBlanks_data();
    void charactersAreCodePointsButBlanks();
    void daysAreCountedByTheirLastEntry();
    void charactersPerDayAndTheLongestEntry();
    void favouritesTakeTheEarlierKindOnATie();
};

void TestHolidayReview::spanDaysAndRuns_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("holidayDays");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("firstDay");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("todayAt"); // -1: today is not in the holiday
    QTest::addColumn<int>("written");
    QTest::addColumn<QString>("missed");
    QTest::addColumn<int>("currentRun");
    QTest::addColumn<int>("longestRun");
    QTest::addColumn<int>("outside");
    QTest::addColumn<int>("undated");

    // entries, days, today, first day, length, today at, written, missed, runs, outside, undated
    QTest::newRow("no entries: the holiday starts today")
        << QStringList{} << 7 << kJan10 << kJan10 << 7 << 0 << 0 << "" << 0 << 0 << 0 << 0;
    QTest::newRow("every day so far")
        << QStringList{u"2025年1月10日"_s, u"2025年1月11日"_s, u"2025-01-12"_s} << 5
        << QDate(2025, 1, 12) << kJan10 << 5 << 2 << 3 << "" << 3 << 3 << 0 << 0;
    QTest::newRow("today not written yet keeps the run")
        << QStringList{u"2025年1月10日9时"_s, u"2025年1月11日"_s} << 5 << QDate(2025, 1, 12)
        << kJan10 << 5 << 2 << 2 << "" << 2 << 2 << 0 << 0;
    QTest::newRow("a missed day breaks the run")
        << QStringList{u"2025年1月10日"_s, u"2025年1月11日"_s, u"2025年1月12日"_s,
                       u"2025年1月14日"_s}
        << 10 << QDate(2025, 1, 15) << kJan10 << 10 << 5 << 4 << "1/13" << 1 << 3 << 0 << 0;
    QTest::newRow("the holiday is over")
        << QStringList{u"2025年1月10日"_s, u"2025年1月13日"_s, u"2025年1月14日"_s} << 5
        << QDate(2025, 2, 1) << kJan10 << 5 << -1 << 3 << "1/11 1/12" << 2 << 2 << 0 << 0;
    QTest::newRow("over, its last day missed")
        << QStringList{u"2025年1月10日"_s, u"2025年1月11日"_s} << 3 << QDate(2025, 2, 1) << kJan10
        << 3 << -1 << 2 << "1/12" << 0 << 2 << 0 << 0;
    QTest::newRow("the first entry in book order starts it")
        << QStringList{u"2025年1月12日"_s, u"2025年1月10日"_s, u"2025年1月13日"_s} << 3
        << QDate(2025, 1, 13) << QDate(2025, 1, 12) << 3 << 1 << 2 << "" << 2 << 2 << 1 << 0;
    QTest::newRow("undated entries and entries after the holiday")
        << QStringList{u"寒假第一天"_s, u"2025年1月10日"_s, u"2025年1月20日"_s, u""_s,
                       u"2025年1月11日"_s}
        << 3 << QDate(2025, 1, 11) << kJan10 << 3 << 1 << 2 << "" << 2 << 2 << 3 << 2;
    QTest::newRow("dates without their year, over new year")
        << QStringList{u"2025年12月30日"_s, u"12月31日"_s, u"1月1日"_s} << 5 << QDate(2026, 1, 1)
        << QDate(2025, 12, 30) << 5 << 2 << 3 << "" << 3 << 3 << 0 << 0;
    QTest::newRow("no year anywhere: this year")
        << QStringList{u"2月3日"_s, u"2月4日"_s} << 2 << QDate(2030, 2, 4) << QDate(2030, 2, 3) << 2
        << 1 << 2 << "" << 2 << 2 << 0 << 0;
    QTest::newRow("two entries on one day")
        << QStringList{u"2025年1月10日"_s, u"2025年1月10日"_s} << 2 << kJan10 << kJan10 << 2 << 0
        << 1 << "" << 1 << 1 << 0 << 0;
    QTest::newRow("the holiday has not begun")
        << QStringList{u"2025年3月1日"_s} << 3 << QDate(2025, 2, 1) << QDate(2025, 3, 1) << 3 << -1
        << 1 << "" << 0 << 1 << 0 << 0;
    QTest::newRow("0 days count as 1")
        << QStringList{u"2025年1月10日"_s, u"2025年1月11日"_s} << 0 << QDate(2025, 1, 11) << kJan10
        << 1 << -1 << 1 << "" << 1 << 1 << 1 << 0;
    QTest::newRow("negative days count as 1")
        << QStringList{} << -30 << kJan10 << kJan10 << 1 << 0 << 0 << "" << 0 << 0 << 0 << 0;
    QTest::newRow("a holiday longer than a year is cut")
        << QStringList{u"2025年1月10日"_s} << 2147483647 << kJan10 << kJan10
        << HolidayReview::kMostDays << 0 << 1 << "" << 1 << 1 << 0 << 0;
}

void TestHolidayReview::spanDaysAndRuns() {
    QFETCH(QStringList, entries);
    QFETCH(int, holidayDays);
    QFETCH(QDate, today);
    QFETCH(QDate, firstDay);
    QFETCH(int, length);
    QFETCH(int, todayAt);
    QFETCH(int, written);
    QFETCH(QString, missed);
    QFETCH(int, currentRun);
    QFETCH(int, longestRun);
    QFETCH(int, outside);
    QFETCH(int, undated);

    const std::vector<DiaryEntry> book = entriesFrom(entries);
    const HolidayReview review = reviewHoliday(book, holidayDays, today);
    QCOMPARE(review.firstDay(), firstDay);
    QCOMPARE(review.length(), length);
    QCOMPARE(review.lastDay(), firstDay.addDays(length - 1));
    QCOMPARE(review.startsToday, book.empty());
    QCOMPARE(review.holidayDays, std::max(holidayDays, 1));
    QCOMPARE(review.cutShort, holidayDays > HolidayReview::kMostDays);
    QCOMPARE(review.todayAt.value_or(-1), todayAt);
    QCOMPARE(review.entries, int(entries.size()));
    QCOMPARE(review.daysWritten, written);
    QCOMPARE(daysText(review.missedDays), missed);
    QCOMPARE(review.currentRun, currentRun);
    QCOMPARE(review.longestRun, longestRun);
    QCOMPARE(review.entriesOutside, outside);
    QCOMPARE(review.undatedEntries, undated);
    // Every entry of the holiday is on one of its days.
    int onDays = 0;
    for (const HolidayReview::Day& day : review.days) {
        onDays += day.entries;
    }
    QCOMPARE(onDays + review.entriesOutside, review.entries);
}

void TestHolidayReview::charactersAreCodePointsButBlanks_data() {
    QTest::addColumn<Text>("content");
    QTest::addColumn<int>("characters");
    QTest::newRow("empty") << Text() << 0;
    QTest::newRow("Chinese") << gbk("今天下雪了。") << 6;
    QTest::newRow("line breaks and blanks")
        << gbk("今天 下雪了。\r\n\r\n\t我们　堆了 雪人！  ") << 13;
    QTest::newRow("Latin letters and digits") << gbk("I ate 3 apples") << 11;
    // GBK lacks it: the book keeps it in GB18030's four bytes.
    QTest::newRow("beyond the first plane") << fromUnicode(u"雪人⛄😀"_s) << 4;
    QTest::newRow("a cut that split a character") << gbk("雪人").left(3) << 1;
    QTest::newRow("a no-break space in four bytes") << fromUnicode(u"雪\u00A0人"_s) << 2;
    QTest::newRow("a full-width letter and space") << gbk("Ａ　Ｂ") << 2;
    QTest::newRow("a stray byte") << Text("a\x80") << 2;
}

void TestHolidayReview::charactersAreCodePointsButBlanks() {
    QFETCH(Text, content);
    QFETCH(int, characters);
    QCOMPARE(countCharacters(content), characters);
    // As the text shows when decoded whole.
    int shown = 0;
    for (const uint c : toUnicode(content).toUcs4()) {
        shown += QChar::isSpace(c) ? 0 : 1;
    }
    QCOMPARE(characters, shown);
}

// A day's mood and weather are its last entry's; days outside the holiday count too, entries
// without a day do not.
void TestHolidayReview::daysAreCountedByTheirLastEntry() {
    const std::vector<DiaryEntry> book = entriesFrom({
        u"2025年1月10日|开心|晴"_s,
        u"2025年1月10日|有点难过|下雨"_s,
        u"2025年1月11日|超开心|晴朗"_s,
        u"2025年1月12日|无聊|多云"_s,
        u"2025年2月20日|开心|大雪"_s,
        u"某一天|生气|刮风"_s,
    });
    const HolidayReview review = reviewHoliday(book, 5, QDate(2025, 1, 14));
    QCOMPARE(kindName(moodKinds(), review.days[0].mood), u"难过"_s);
    QCOMPARE(kindName(weatherKinds(), review.days[0].weather), u"下雨"_s);
    QCOMPARE(review.days[3].mood, std::nullopt);
    QCOMPARE(countsText(moodKinds(), review.moodDays), u"开心2 难过1 其他1"_s);
    QCOMPARE(countsText(weatherKinds(), review.weatherDays), u"晴朗1 多云1 下雨1 下雪1"_s);
    QCOMPARE(kindName(moodKinds(), review.favouriteMood), u"开心"_s);
    QCOMPARE(kindName(weatherKinds(), review.commonWeather), u"晴朗"_s);
    QCOMPARE(countsText(moodKinds(), moodDaysBetween(review, 0, 1)), u"开心1 难过1"_s);
    QCOMPARE(countsText(moodKinds(), moodDaysBetween(review, 2, 99)), u"其他1"_s);
}

void TestHolidayReview::charactersPerDayAndTheLongestEntry() {
    std::vector<DiaryEntry> book = entriesFrom({
        u"2025年1月10日|||一二三"_s,
        u"2025年1月10日|||四五"_s,
        u"2025年1月12日|||一二三四五六七"_s,
        u"没写日期|||一二三四五六七八九十"_s,
        u"2025年1月13日|||一二三四五六七八九十"_s,
    });
    book[3].title = gbk("没有日期的一篇");
    const HolidayReview review = reviewHoliday(book, 4, QDate(2025, 1, 13));
    std::vector<int> perDay;
    for (const HolidayReview::Day& day : review.days) {
        perDay.push_back(day.characters);
    }
    QCOMPARE(perDay, (std::vector<int>{5, 0, 7, 10}));
    QCOMPARE(review.characters, 32);
    // The first of the two longest, though it has no day.
    QVERIFY(review.longestEntry);
    QCOMPARE(review.longestEntry->position, 3);
    QCOMPARE(review.longestEntry->title, gbk("没有日期的一篇"));
    QCOMPARE(review.longestEntry->characters, 10);
    QCOMPARE(review.longestEntry->day, std::nullopt);
    QCOMPARE(review.longestRunStart, QDate(2025, 1, 12));

    QVERIFY(!reviewHoliday({}, 4, kJan10).longestEntry);
}

void TestHolidayReview::favouritesTakeTheEarlierKindOnATie() {
    QCOMPARE(mostCounted(std::vector<int>{0, 2, 3, 3}), 2);
    QCOMPARE(mostCounted(std::vector<int>{0, 0}), std::nullopt);
    QCOMPARE(mostCounted(std::vector<int>{}), std::nullopt);
    const HolidayReview review = reviewHoliday({}, 7, kJan10);
    QCOMPARE(review.favouriteMood, std::nullopt);
    QCOMPARE(review.commonWeather, std::nullopt);
    QCOMPARE(review.characters, 0);
}

QTEST_GUILESS_MAIN(TestHolidayReview)
#include "tst_holiday_review.moc"
