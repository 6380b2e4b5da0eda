// The line a teacher expects at the start of each printed entry, made from what the pupil wrote.

#include "book_printout.h"

#include <QtTest>

using namespace wendlow;
using namespace Qt::StringLiterals;

class TestBookPrintout : public QObject {
    Q_OBJECT

  private slots:
    void schoolLine_data();
    void schoolLine();
};

void TestBookPrintout::schoolLine_data() {
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QStringList>("moods");
    QTest::addColumn<QStringList>("weathers");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("as the editor writes the date")
        << QStringList{u"2026年1月15日9时5分"_s} << QStringList{u"开心"_s} << QStringList{u"晴"_s}
        << QStringList{u"2026年1月15日 星期四 天气：晴 心情：开心"_s};
    QTest::newRow("other forms of the day")
        << QStringList{u"2027/2/6"_s, u" 2027-02-07"_s, u"２０２７年２月８号"_s}
        << QStringList{u"开心"_s, u"开心"_s, u"开心"_s} << QStringList{u"雪"_s, u"雪"_s, u"雪"_s}
        << QStringList{u"2027年2月6日 星期六 天气：雪 心情：开心"_s,
                       u"2027年2月7日 星期日 天气：雪 心情：开心"_s,
                       u"2027年2月8日 星期一 天气：雪 心情：开心"_s};
    // A winter holiday crosses New Year: a day without its year takes it from the entries
    // around it.
    QTest::newRow("days without their year")
        << QStringList{u"2026年12月31日"_s, u"1月1日"_s} << QStringList{u"开心"_s, u"开心"_s}
        << QStringList{u"晴"_s, u"晴"_s}
        << QStringList{u"2026年12月31日 星期四 天气：晴 心情：开心"_s,
                       u"2027年1月1日 星期五 天气：晴 心情：开心"_s};
    QTest::newRow("a date that names no day is printed as written")
        << QStringList{u"  放假第一天 "_s} << QStringList{u"有点累"_s} << QStringList{u"阴天"_s}
        << QStringList{u"放假第一天 天气：阴天 心情：有点累"_s};
    QTest::newRow("what is empty is left out")
        << QStringList{u"2026年1月16日"_s, QString()} << QStringList{QString(), u" "_s}
        << QStringList{u"  "_s, QString()} << QStringList{u"2026年1月16日 星期五"_s, QString()};
}

void TestBookPrintout::schoolLine() {
    QFETCH(QStringList, dates);
    QFETCH(QStringList, moods);
    QFETCH(QStringList, weathers);
    QFETCH(QStringList, lines);
    std::vector<DiaryEntry> entries;
    for (qsizetype i = 0; i < dates.size(); ++i) {
        entries.push_back({fromUnicode(u"题"_s), fromUnicode(dates[i]), fromUnicode(moods[i]),
                           fromUnicode(weathers[i]), fromUnicode(u"内容"_s)});
    }
    const print::PrintedBook book = printedBook(BookRecord{}, entries);
    QStringList printed;
    for (const print::PrintedEntry& entry : book.entries) {
        printed << entry.schoolLine;
    }
    QCOMPARE(printed, lines);
}

QTEST_GUILESS_MAIN(TestBookPrintout)
#include "tst_book_printout.moc"
