#include "program_fixture.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QLabel>
#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;

namespace {

// The fixture's clock stands at 2010-02-14 09:05.
const QDate kToday(2010, 2, 14);

BookRecord bookFrom(const QDate& start, qint32 days) {
    BookRecord book{gbk("寒假"), gbk("小明"), Text(), days, Text()};
    book.holidayStart = start;
    return book;
}

QLabel* holidayLabel(ProgramFixture& fx) {
    return fx.main().findChild<QLabel*>(QStringLiteral("标签_假期第几天"));
}

} // namespace

class TestHolidayStart : public QObject {
    Q_OBJECT

  private slots:
    void mainWindowShowsTheDay_data();
    void mainWindowShowsTheDay();
    void aBookWithoutAStartTakesItsFirstEntry();
};

void TestHolidayStart::mainWindowShowsTheDay_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("days");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("shown");

    QTest::newRow("winter, fifth day")
        << QDate(2010, 2, 10) << 31 << kToday << QStringLiteral("寒假第5天 / 共31天");
    QTest::newRow("its first day")
        << kToday << 31 << kToday << QStringLiteral("寒假第1天 / 共31天");
    QTest::newRow("its last day") << QDate(2010, 1, 15) << 31 << kToday
                                  << QStringLiteral("寒假第31天 / 共31天");
    QTest::newRow("over") << QDate(2010, 1, 14) << 31 << kToday << QString();
    QTest::newRow("not begun") << QDate(2010, 2, 15) << 31 << kToday << QString();
    QTest::newRow("summer") << QDate(2010, 7, 10) << 56 << QDate(2010, 8, 1)
                            << QStringLiteral("暑假第23天 / 共56天");
    QTest::newRow("a week in October")
        << QDate(2010, 10, 1) << 7 << QDate(2010, 10, 3) << QStringLiteral("假期第3天 / 共7天");
}

// The current book's holiday day, beside the count under the content box; the next day the
// next one, and nothing once it is over.
void TestHolidayStart::mainWindowShowsTheDay() {
    QFETCH(QDate, start);
    QFETCH(int, days);
    QFETCH(QDate, today);
    QFETCH(QString, shown);

    ProgramFixture fx;
    QVERIFY(fx.start({.welcomeHidden = true,
                      .books = {bookFrom(start, days)},
                      .now = QDateTime(today, QTime(9, 5))}));
    QVERIFY(fx.book().open(1));
    QLabel* label = holidayLabel(fx);
    QVERIFY(label);
    fx.main().tick();
    QCOMPARE(label->text(), shown);
    if (shown.isEmpty()) {
        return;
    }
    const QRect place = label->geometry();
    fx.clock.set(QDateTime(start.addDays(days), QTime(0, 0, 1)));
    fx.main().tick();
    QCOMPARE(label->text(), QString());
    fx.clock.set(QDateTime(start.addDays(days - 1), QTime(23, 59)));
    fx.main().tick();
    QVERIFY(label->text().contains(QStringLiteral("第%1天").arg(days)));
    QCOMPARE(label->geometry(), place);
}

// A book from before start days: its first dated entry's day stands in, in the main window and
// in the book-information window, which keeps the start it shows when saved; a start set there
// moves the holiday.
void TestHolidayStart::aBookWithoutAStartTakesItsFirstEntry() {
    ProgramFixture fx;
    QVERIFY(fx.start({.welcomeHidden = true, .books = {bookFrom(QDate(), 7)}}));
    QVERIFY(fx.fillBook(gbk("寒假"), {}));
    QVERIFY(fx.book().open(1));
    QLabel* label = holidayLabel(fx);
    // Without entries, the holiday is taken to begin today.
    fx.main().tick();
    QCOMPARE(label->text(), QStringLiteral("寒假第1天 / 共7天"));

    DiaryEntry entry{gbk("第一篇"), gbk("2010年2月10日9时0分"), gbk("开心"), gbk("晴"),
                     gbk("写了。")};
    QVERIFY(fx.book().appendEntry(entry));
    fx.main().tick();
    QCOMPARE(label->text(), QStringLiteral("寒假第5天 / 共7天"));

    const ModalVisit visit = visitModal(
        QStringLiteral("窗口_修改信息"),
        [&] { fx.app().openWindow(WindowKind::BookInfo, WindowMode::Modal); },
        [&](QWidget* window) {
            auto* start = window->findChild<QDateEdit*>(QStringLiteral("Date_假期开始"));
            QVERIFY(start);
            QCOMPARE(start->date(), QDate(2010, 2, 10));
            start->setDate(QDate(2010, 2, 13));
            QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("按钮6")),
                              Qt::LeftButton);
        });
    QVERIFY(visit.shown);
    QCOMPARE(BookRegistry(fx.context()).readBook(1)->holidayStart, QDate(2010, 2, 13));
    fx.main().tick();
    QCOMPARE(label->text(), QStringLiteral("寒假第2天 / 共7天"));
}

QTEST_MAIN(TestHolidayStart)
#include "tst_holiday_start.moc"
