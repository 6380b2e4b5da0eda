/*
 * Tests the lunar calendar code. lunarDayOf maps a QDate to an optional LunarDay, and
 * lunarCellText names a lunar day for a calendar cell. solarTermsOf gives a year's 24 term dates,
 * and LunarDays answers the same questions with remembered days and builds cell labels and
 * festivals on top. Two slots run external Python scripts found beside the tests and compare every
 * line those scripts print. The other slots use fixed rows. LunarDays is compared with the free
 * functions so that its remembered answers can't drift from them.
 */
#include "lunar.h"

#include <QProcess>
#include <QSet>
#include <QTest>
#include <QTime>

#include <array>

using namespace wendlow;

Q_DECLARE_METATYPE(LunarDay)
Q_DECLARE_METATYPE(std::optional<LunarDay>)
Q_DECLARE_METATYPE(CellLabel::Kind)

namespace {

// Renders a day as year, an optional "leap ", month and day, so two compared strings give a
// readable failure. {2023, 2, 1, true} gives "2023 leap 2 1", and an empty optional gives "none".
QString describe(const std::optional<LunarDay>& day) {
    if (!day) {
        return QStringLiteral("none");
    }
    return QStringLiteral("%1 %2%3 %4")
        .arg(day->year)
        .arg(day->leapMonth ? QStringLiteral("leap ") : QString())
        .arg(day->month)
        .arg(day->day);
}

} // namespace

class TestLunar : public QObject {
    Q_OBJECT

  private slots:
    void matchesOracle_data();
    void matchesOracle();
    void knownDates_data();
    void knownDates();
    void cellText_data();
    void cellText();
    void dayNamesAreDistinct();
    void rememberedDaysAgreeWithTheTables();
    void solarTermsMatchOracle_data();
    void solarTermsMatchOracle();
    void cellLabels_data();
    void cellLabels();
    void everyYearHasEachFestivalOnce();
};

void TestLunar::matchesOracle_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");

    QTest::newRow("1950-2050") << QDate(1950, 1, 1) << QDate(2050, 12, 31);
    // The rest of what both cover; the later part holds the months corrected in our code.
    QTest::newRow("1900-1949") << QDate(1900, 2, 1) << QDate(1949, 12, 31);
    QTest::newRow("2051-2099") << QDate(2051, 1, 1) << QDate(2099, 12, 31);
}

// Every day against python3-lunardate, an independent table of the same calendar.
void TestLunar::matchesOracle() {
    QFETCH(QDate, first);
    QFETCH(QDate, last);

    // QFINDTESTDATA gives an empty string when the script can't be found. The next check turns
    // that into a clear message instead of a failed process start.
    const QString script = QFINDTESTDATA("lunar_oracle.py");
    QVERIFY2(!script.isEmpty(), "lunar_oracle.py not found");
    QProcess oracle;
    // The script gets the first and last dates in ISO form. It is expected to print one line per
    // day, from first to last inclusive.
    oracle.start(QStringLiteral("/usr/bin/python3"),
                 {script, first.toString(Qt::ISODate), last.toString(Qt::ISODate)});
    // Waits up to 300000 ms, five minutes, because a range of decades means tens of thousands of
    // lines. If the script crashes or exits non-zero, its stderr becomes the failure message.
    QVERIFY2(oracle.waitForFinished(300000), "the oracle did not finish");
    QVERIFY2(oracle.exitStatus() == QProcess::NormalExit && oracle.exitCode() == 0,
             oracle.readAllStandardError().constData());

    // Each line holds five space-separated fields: ISO date, lunar year, month, day, and "1" for a
    // leap month.
    const QList<QByteArray> lines = oracle.readAllStandardOutput().split('\n');
    qint64 compared = 0;
    int mismatches = 0;
    QStringList firstMismatches;
    // expectedDate moves forward one day per line. A skipped, repeated or reordered line from the
    // script therefore fails at once instead of hiding a gap.
    QDate expectedDate = first;
    for (const QByteArray& line : lines) {
        if (line.isEmpty()) {
            continue;
        }
        const QList<QByteArray> fields = line.split(' ');
        QCOMPARE(fields.size(), 5);
        const QDate date = QDate::fromString(QString::fromLatin1(fields[0]), Qt::ISODate);
        QCOMPARE(date, expectedDate);
        expectedDate = expectedDate.addDays(1);
        const LunarDay expected{fields[1].toInt(), fields[2].toInt(), fields[3].toInt(),
                                fields[4] == "1"};
        const std::optional<LunarDay> actual = lunarDayOf(date);
        ++compared;
        // Mismatches are counted rather than failing on the first one. The first five are kept for
        // the message, so one run shows how widespread a difference is.
        if (actual != expected) {
            ++mismatches;
            if (firstMismatches.size() < 5) {
                firstMismatches << QStringLiteral("%1: expected %2, got %3")
                                       .arg(date.toString(Qt::ISODate), describe(expected),
                                            describe(actual));
            }
        }
    }
    // The range is inclusive. 1950-01-01 to 2050-12-31 is 101 years with 25 leap days, so daysTo
    // is 36889 and 36890 lines are needed. Fewer lines means the script stopped early.
    QCOMPARE(compared, first.daysTo(last) + 1);
    QVERIFY2(mismatches == 0, qPrintable(QStringLiteral("%1 of %2 days differ; first: %3")
                                             .arg(mismatches)
                                             .arg(compared)
                                             .arg(firstMismatches.join(QStringLiteral("; ")))));
}

// Each row gives a Gregorian date, the lunar day expected (empty outside the tables) and its cell
// text. The text is only checked when a day is found.
void TestLunar::knownDates_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<std::optional<LunarDay>>("expected");
    QTest::addColumn<QString>("text");

    using Day = std::optional<LunarDay>;
    QTest::newRow("Spring Festival 2027")
        << QDate(2027, 2, 6) << Day(LunarDay{2027, 1, 1, false}) << QStringLiteral("正月");
    QTest::newRow("eve of Spring Festival 2027")
        << QDate(2027, 2, 5) << Day(LunarDay{2026, 12, 29, false}) << QStringLiteral("廿九");
    // The second month of 2023 has 30 days. The next day starts a leap month that keeps the number
    // 2 and sets the leap flag, and its first day shows 闰二月.
    QTest::newRow("last day before the leap month")
        << QDate(2023, 3, 21) << Day(LunarDay{2023, 2, 30, false}) << QStringLiteral("三十");
    QTest::newRow("leap second month 2023")
        << QDate(2023, 3, 22) << Day(LunarDay{2023, 2, 1, true}) << QStringLiteral("闰二月");
    QTest::newRow("after the leap month")
        << QDate(2023, 4, 20) << Day(LunarDay{2023, 3, 1, false}) << QStringLiteral("三月");
    QTest::newRow("leap fourth month 2020")
        << QDate(2020, 5, 23) << Day(LunarDay{2020, 4, 1, true}) << QStringLiteral("闰四月");
    QTest::newRow("leap eleventh month 2033")
        << QDate(2033, 12, 22) << Day(LunarDay{2033, 11, 1, true}) << QStringLiteral("闰冬月");
    // A lunar year runs into the next Gregorian year: 2034-01-20 still belongs to lunar year 2033.
    QTest::newRow("lunar year 2033 ends in 2034")
        << QDate(2034, 1, 20) << Day(LunarDay{2033, 12, 1, false}) << QStringLiteral("腊月");

    // The months whose start our code corrects, and their neighbours.
    QTest::newRow("2057 eighth month has 29 days")
        << QDate(2057, 9, 27) << Day(LunarDay{2057, 8, 29, false}) << QStringLiteral("廿九");
    QTest::newRow("2057 ninth month starts")
        << QDate(2057, 9, 28) << Day(LunarDay{2057, 9, 1, false}) << QStringLiteral("九月");
    QTest::newRow("2057 ninth month ends")
        << QDate(2057, 10, 27) << Day(LunarDay{2057, 9, 30, false}) << QStringLiteral("三十");
    QTest::newRow("2057 tenth month starts")
        << QDate(2057, 10, 28) << Day(LunarDay{2057, 10, 1, false}) << QStringLiteral("十月");
    QTest::newRow("2060 fourth month starts")
        << QDate(2060, 4, 30) << Day(LunarDay{2060, 4, 1, false}) << QStringLiteral("四月");
    QTest::newRow("2060 fourth month ends")
        << QDate(2060, 5, 29) << Day(LunarDay{2060, 4, 30, false}) << QStringLiteral("三十");
    QTest::newRow("2060 fifth month starts")
        << QDate(2060, 5, 30) << Day(LunarDay{2060, 5, 1, false}) << QStringLiteral("五月");

    // The edges of the library's tables.
    QTest::newRow("first day covered")
        << QDate(1900, 2, 1) << Day(LunarDay{1900, 1, 2, false}) << QStringLiteral("初二");
    // 1900-02-01 is already the 初二 of its month. The day before would be that month's first, yet
    // it lies outside the covered range and yields an empty optional.
    QTest::newRow("day before the first") << QDate(1900, 1, 31) << Day() << QString();
    QTest::newRow("long before") << QDate(1850, 6, 1) << Day() << QString();
    QTest::newRow("day after the last") << QDate(2101, 1, 29) << Day() << QString();
    QTest::newRow("long after") << QDate(2200, 1, 1) << Day() << QString();
    QTest::newRow("invalid date") << QDate() << Day() << QString();
}

void TestLunar::knownDates() {
    QFETCH(QDate, date);
    QFETCH(std::optional<LunarDay>, expected);
    QFETCH(QString, text);

    // describe() folds found-or-not and every field into one string. An unexpected empty result
    // and a wrong day therefore fail the same way.
    const std::optional<LunarDay> actual = lunarDayOf(date);
    QCOMPARE(describe(actual), describe(expected));
    if (actual) {
        QCOMPARE(lunarCellText(*actual), text);
    }
}

// Months 11 and 12 are named 冬月 and 腊月 rather than by their numbers. A leap month's first gets 闰
// in front, even for the twelfth month.
void TestLunar::cellText_data() {
    QTest::addColumn<LunarDay>("day");
    QTest::addColumn<QString>("text");

    // The first of a month shows the month's name instead of 初一.
    QTest::newRow("first month") << LunarDay{2024, 1, 1, false} << QStringLiteral("正月");
    QTest::newRow("tenth month") << LunarDay{2024, 10, 1, false} << QStringLiteral("十月");
    QTest::newRow("eleventh month") << LunarDay{2024, 11, 1, false} << QStringLiteral("冬月");
    QTest::newRow("twelfth month") << LunarDay{2024, 12, 1, false} << QStringLiteral("腊月");
    QTest::newRow("leap month") << LunarDay{2023, 2, 1, true} << QStringLiteral("闰二月");
    QTest::newRow("leap twelfth month") << LunarDay{2023, 12, 1, true} << QStringLiteral("闰腊月");
    // Other days carry no month, leap or not.
    QTest::newRow("second") << LunarDay{2024, 1, 2, false} << QStringLiteral("初二");
    // 初 covers only days 1 to 10, so 10 is 初十 but 11 is 十一. 20 is 二十, while 21 to 29 use 廿.
    QTest::newRow("tenth") << LunarDay{2024, 1, 10, false} << QStringLiteral("初十");
    QTest::newRow("eleventh") << LunarDay{2024, 1, 11, false} << QStringLiteral("十一");
    QTest::newRow("fifteenth in a leap month")
        << LunarDay{2023, 2, 15, true} << QStringLiteral("十五");
    QTest::newRow("nineteenth") << LunarDay{2024, 1, 19, false} << QStringLiteral("十九");
    QTest::newRow("twentieth") << LunarDay{2024, 1, 20, false} << QStringLiteral("二十");
    QTest::newRow("twenty-first") << LunarDay{2024, 1, 21, false} << QStringLiteral("廿一");
    QTest::newRow("twenty-ninth") << LunarDay{2024, 1, 29, false} << QStringLiteral("廿九");
    QTest::newRow("thirtieth") << LunarDay{2024, 1, 30, false} << QStringLiteral("三十");
    // Nothing for what no calendar has.
    QTest::newRow("month 13") << LunarDay{2024, 13, 1, false} << QString();
    QTest::newRow("day 31") << LunarDay{2024, 1, 31, false} << QString();
    QTest::newRow("day 0") << LunarDay{2024, 1, 0, false} << QString();
}

void TestLunar::cellText() {
    QFETCH(LunarDay, day);
    QFETCH(QString, text);

    QCOMPARE(lunarCellText(day), text);
}

// Days 2..30 each get their own two-character name, and 初一 is never shown.
void TestLunar::dayNamesAreDistinct() {
    QSet<QString> names;
    for (int day = 2; day <= 30; ++day) {
        const QString name = lunarCellText(LunarDay{2024, 5, day, false});
        QCOMPARE(name.size(), 2);
        QVERIFY2(name != QStringLiteral("初一"), qPrintable(QString::number(day)));
        names.insert(name);
    }
    // 29 distinct entries for the 29 days 2 to 30 means no two days share a name.
    QCOMPARE(names.size(), 29);
    // The first of the month shows its month name, here 五月. That name must differ from every day
    // name, or a month start would read as an ordinary day.
    QVERIFY(!names.contains(lunarCellText(LunarDay{2024, 5, 1, false})));
}

// Months painted as a calendar does, six weeks from the Monday before the 1st, over years that
// hold months the tables have a day off (2057, 2060), and days asked out of order.
void TestLunar::rememberedDaysAgreeWithTheTables() {
    // One LunarDays serves all months, so later lookups can be answered from days remembered
    // earlier. Each answer must still equal lunarDayOf.
    LunarDays days;
    for (QDate month(2055, 1, 1); month < QDate(2062, 1, 1); month = month.addMonths(1)) {
        // dayOfWeek is 1 for Monday, so 1 - dayOfWeek steps back to the Monday on or before the
        // 1st. 2055-01-01 is a Friday (5), so the grid starts four days earlier, on 2054-12-28.
        const QDate first = month.addDays(1 - month.dayOfWeek());
        // 42 cells, six weeks, cover the month and the spill from its neighbours, as a calendar
        // grid shows them.
        for (int i = 0; i < 42; ++i) {
            const QDate date = first.addDays(i);
            QCOMPARE(days.of(date), lunarDayOf(date));
        }
    }
    // Asked out of order: one day back from a month start, a jump to 1901, then around the start
    // of the 2023 leap month. None of these may be answered from a neighbouring remembered span.
    for (const QDate date : {QDate(2060, 4, 30), QDate(2060, 4, 29), QDate(1901, 1, 1),
                             QDate(2023, 3, 22), QDate(2023, 3, 21), QDate(2023, 3, 23)}) {
        QCOMPARE(days.of(date), lunarDayOf(date));
    }
    // An invalid QDate must come back empty, never as a remembered day.
    QCOMPARE(days.of(QDate()), std::nullopt);
}

void TestLunar::solarTermsMatchOracle_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    QTest::newRow("2000-2050") << 2000 << 2050;
    QTest::newRow("2051-2100") << 2051 << 2100;
    QTest::newRow("1901-1999") << 1901 << 1999;
}

// Every solar term's day against PyEphem (python3-ephem), an independent computation of the
// sun's position. Two computations of a moment can differ by seconds (their Delta T and series
// differ), so a term within a minute of midnight may fairly land on either day; every other
// term must match to the day.
void TestLunar::solarTermsMatchOracle() {
    QFETCH(int, first);
    QFETCH(int, last);

    const QString script = QFINDTESTDATA("solar_term_oracle.py");
    QVERIFY2(!script.isEmpty(), "solar_term_oracle.py not found");
    QProcess oracle;
    oracle.start(QStringLiteral("/usr/bin/python3"),
                 {script, QString::number(first), QString::number(last)});
    QVERIFY2(oracle.waitForFinished(300000), "the oracle did not finish");
    QVERIFY2(oracle.exitStatus() == QProcess::NormalExit && oracle.exitCode() == 0,
             oracle.readAllStandardError().constData());

    const QList<QByteArray> lines = oracle.readAllStandardOutput().split('\n');
    int compared = 0;
    int nearMidnight = 0;
    QStringList mismatches;
    // Holds the 24 computed dates of the year whose lines are being read. It is refilled whenever
    // a year's first line arrives.
    std::array<QDate, 24> year{};
    for (const QByteArray& line : lines) {
        if (line.isEmpty()) {
            continue;
        }
        const QList<QByteArray> fields = line.split(' ');
        QCOMPARE(fields.size(), 3);
        const QDate expected = QDate::fromString(QString::fromLatin1(fields[0]), Qt::ISODate);
        const QTime time = QTime::fromString(QString::fromLatin1(fields[2]), Qt::ISODate);
        QVERIFY(expected.isValid() && time.isValid());
        // The script prints 24 lines per year in order. The running count gives both the term
        // index (compared % 24) and the year (first + compared / 24): in a run from 2000, the 31st
        // line (compared 30) is index 6 of 2001.
        const int index = compared % 24;
        if (index == 0) {
            year = solarTermsOf(first + compared / 24);
        }
        // Term 0 sits at 285 degrees of solar longitude, and each later term adds 15, taken mod
        // 360. Index 3 is 330, index 5 is 0 and index 23 is 270.
        QCOMPARE(fields[1].toInt(), (285 + 15 * index) % 360);
        const QDate actual = year[static_cast<std::size_t>(index)];
        ++compared;
        // Seconds to the nearer midnight, counted either from the start of the day or to its end.
        // 23:59:30 gives min(86370, 30) = 30.
        const int secondsFromMidnight = std::min(time.msecsSinceStartOfDay() / 1000,
                                                 86400 - time.msecsSinceStartOfDay() / 1000);
        if (actual == expected) {
            continue;
        }
        // Only a one-day difference where the oracle's moment lies within 60 seconds of midnight
        // is excused and counted. Any other difference is listed as a mismatch.
        if (secondsFromMidnight < 60 && std::abs(actual.daysTo(expected)) == 1) {
            ++nearMidnight;
            continue;
        }
        mismatches << QStringLiteral("%1 on %2, expected %3 (%4)")
                          .arg(solarTermName(index), actual.toString(Qt::ISODate),
                               expected.toString(Qt::ISODate), time.toString(Qt::ISODate));
    }
    // 24 lines per year over the inclusive range: 2000 to 2050 needs 51 × 24 = 1224.
    QCOMPARE(compared, (last - first + 1) * 24);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.mid(0, 5).join(QStringLiteral("; "))));
    // Seconds from midnight are rare: a handful in a century at most.
    QVERIFY2(nearMidnight <= 3, qPrintable(QString::number(nearMidnight)));
}

// Each row gives a date, the label text and its kind. The rows fix the precedence: festival over
// solar term, solar term over a month's first, month start over the plain day name, and nothing
// outside the tables.
void TestLunar::cellLabels_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::addColumn<CellLabel::Kind>("kind");

    using Kind = CellLabel::Kind;
    // The week of 春节 2027.
    QTest::newRow("腊月廿八 2027")
        << QDate(2027, 2, 4) << QStringLiteral("立春") << Kind::SolarTerm;
    // 2027's twelfth month ends on its 29th and 2019's on its 30th. Both give 除夕, so 除夕 is the
    // last day of the twelfth month, whatever its number.
    QTest::newRow("除夕 on the 29th")
        << QDate(2027, 2, 5) << QStringLiteral("除夕") << Kind::Festival;
    QTest::newRow("春节 2027") << QDate(2027, 2, 6) << QStringLiteral("春节") << Kind::Festival;
    QTest::newRow("正月初二") << QDate(2027, 2, 7) << QStringLiteral("初二") << Kind::Day;
    QTest::newRow("元宵 2027") << QDate(2027, 2, 20) << QStringLiteral("元宵") << Kind::Festival;
    // 除夕 on the 30th, and the 29th of that month an ordinary day.
    QTest::newRow("除夕 on the 30th")
        << QDate(2019, 2, 4) << QStringLiteral("除夕") << Kind::Festival;
    QTest::newRow("29th before it") << QDate(2019, 2, 3) << QStringLiteral("廿九") << Kind::Day;
    // Other months' last days are no 除夕.
    QTest::newRow("last day of 冬月") << QDate(2027, 1, 7) << QStringLiteral("三十") << Kind::Day;
    QTest::newRow("腊月 starts") << QDate(2027, 1, 8) << QStringLiteral("腊月") << Kind::MonthStart;
    QTest::newRow("龙抬头") << QDate(2027, 3, 9) << QStringLiteral("龙抬头") << Kind::Festival;
    QTest::newRow("端午") << QDate(2026, 6, 19) << QStringLiteral("端午") << Kind::Festival;
    QTest::newRow("七夕") << QDate(2026, 8, 19) << QStringLiteral("七夕") << Kind::Festival;
    QTest::newRow("中秋") << QDate(2026, 9, 25) << QStringLiteral("中秋") << Kind::Festival;
    QTest::newRow("重阳") << QDate(2026, 10, 18) << QStringLiteral("重阳") << Kind::Festival;
    QTest::newRow("腊八") << QDate(2026, 1, 26) << QStringLiteral("腊八") << Kind::Festival;
    // A festival wins over the solar term of its day.
    QTest::newRow("春节 on 立春") << QDate(2038, 2, 4) << QStringLiteral("春节") << Kind::Festival;
    QTest::newRow("中秋 on 秋分") << QDate(2048, 9, 22) << QStringLiteral("中秋") << Kind::Festival;
    QTest::newRow("龙抬头 on 春分")
        << QDate(2026, 3, 20) << QStringLiteral("龙抬头") << Kind::Festival;
    // A solar term wins over the lunar day, even on the 1st of a month.
    QTest::newRow("冬至 2026") << QDate(2026, 12, 22) << QStringLiteral("冬至") << Kind::SolarTerm;
    QTest::newRow("夏至 2026") << QDate(2026, 6, 21) << QStringLiteral("夏至") << Kind::SolarTerm;
    QTest::newRow("小寒 2027") << QDate(2027, 1, 5) << QStringLiteral("小寒") << Kind::SolarTerm;
    QTest::newRow("清明 2027") << QDate(2027, 4, 5) << QStringLiteral("清明") << Kind::SolarTerm;
    // No festival in a leap month: 闰七月初七 2006 and 闰五月初五 2009.
    QTest::newRow("leap 7th of the 7th")
        << QDate(2006, 8, 30) << QStringLiteral("初七") << Kind::Day;
    QTest::newRow("leap 5th of the 5th")
        << QDate(2009, 6, 27) << QStringLiteral("初五") << Kind::Day;
    // A leap month's first still counts as MonthStart, with 闰 in the text.
    QTest::newRow("leap month starts")
        << QDate(2023, 3, 22) << QStringLiteral("闰二月") << Kind::MonthStart;
    // Outside the tables, nothing at all.
    QTest::newRow("before the tables") << QDate(1850, 2, 4) << QString() << Kind::None;
    QTest::newRow("invalid") << QDate() << QString() << Kind::None;
}

void TestLunar::cellLabels() {
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QFETCH(CellLabel::Kind, kind);

    // A fresh LunarDays is used per row. The later cellLabel call repeats the lookup once the day
    // is remembered, so both paths must agree. cellText must match the label's text.
    LunarDays days;
    const CellLabel label = days.cellLabel(date);
    QCOMPARE(label.text, text);
    QCOMPARE(label.kind, kind);
    QCOMPARE(days.cellText(date), text);
    // Remembered days give the same.
    QCOMPARE(days.cellLabel(date).text, text);
}

// Each festival once in every lunar year the tables cover, and 除夕 the day before 春节, asked
// as a calendar asks, day after day.
void TestLunar::everyYearHasEachFestivalOnce() {
    // One LunarDays is asked day after day, the way a scrolling calendar asks. Each festival is
    // filed under the lunar year of its date.
    LunarDays days;
    QHash<int, QStringList> byYear;
    QDate previous;
    // The walk runs from 1901-02-01 to before 2100-01-01, so the first and last lunar years may be
    // cut off. Only 1902 to 2098 are required to be complete.
    for (QDate date(1901, 2, 1); date < QDate(2100, 1, 1); date = date.addDays(1)) {
        const std::optional<QString> festival = days.festivalOn(date);
        if (!festival) {
            continue;
        }
        // The key is the lunar year, not the Gregorian one. 除夕 therefore files under the year it
        // ends, which is why each list ends with it, as `all` does.
        byYear[days.of(date)->year] << *festival;
        // previous holds the date of the last 除夕 seen, and 春节 must fall exactly one day after it.
        if (*festival == QStringLiteral("春节")) {
            QVERIFY2(previous == date.addDays(-1), qPrintable(date.toString(Qt::ISODate)));
        }
        if (*festival == QStringLiteral("除夕")) {
            previous = date;
        }
    }
    const QStringList all = {
        QStringLiteral("春节"), QStringLiteral("元宵"), QStringLiteral("龙抬头"),
        QStringLiteral("端午"), QStringLiteral("七夕"), QStringLiteral("中秋"),
        QStringLiteral("重阳"), QStringLiteral("腊八"), QStringLiteral("除夕")};
    // Comparing whole QStringLists checks count and order together. A festival that is missing,
    // doubled or out of order in any year fails that year.
    for (int year = 1902; year < 2099; ++year) {
        QCOMPARE(byYear.value(year), all);
    }
}

QTEST_GUILESS_MAIN(TestLunar)
#include "tst_lunar.moc"
