#include "lunar_calendar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QTest>

using namespace wendlow;

namespace {

// Pixels drawn in the colour of a lunar month's first day (an orange red, possibly smoothed
// into the white background); the weekend's pure red has equal green and blue and is not one.
int monthStartPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > c.green() + 80 && c.green() > c.blue() + 25) {
                ++count;
            }
        }
    }
    return count;
}

// Pixels in the green of a solar term's name, RGB(0, 128, 72), possibly smoothed into white.
int solarTermPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Smoothed into white, green - red and blue - red keep the ratio 128 : 72.
            const int greenOverRed = c.green() - c.red();
            const int blueOverRed = c.blue() - c.red();
            if (blueOverRed > 20 && std::abs(greenOverRed * 72 - blueOverRed * 128) < 72 * 12) {
                ++count;
            }
        }
    }
    return count;
}

// Pixels of the mark's own blue, RGB(0, 110, 200); the selection's highlight and the navigation
// bar are of other blues.
int markPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 25 && std::abs(c.green() - 110) < 25 && std::abs(c.blue() - 200) < 25) {
                ++count;
            }
        }
    }
    return count;
}

QImage render(QCalendarWidget& calendar) {
    calendar.setGeometry(0, 0, 365, 262);
    calendar.setSelectedDate(QDate(2023, 3, 10));
    calendar.setCurrentPage(2023, 3);
    return calendar.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestLunarCalendar : public QObject {
    Q_OBJECT

  private slots:
    void drawsTheLunarLine();
    void bothLinesFitTheCells();
    void keepsTheCalendarBehaviour();
    void marksDaysAndFramesTheChosenOne();
};

// March 2023 holds 闰二月 (from the 22nd), the month names of 二月 and 三月 in its grey days, and
// the solar terms 惊蛰 and 春分.
void TestLunarCalendar::drawsTheLunarLine() {
    LunarCalendar lunar(nullptr);
    const QImage image = render(lunar);
    QCOMPARE(image.size(), QSize(365, 262));

    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            colours.insert(image.pixel(x, y));
        }
    }
    QVERIFY2(colours.size() > 10, "the calendar is blank");

    QCalendarWidget plain;
    plain.setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const QImage plainImage = render(plain);
    QVERIFY(image != plainImage);
    QCOMPARE(monthStartPixels(plainImage), 0);
    QVERIFY(monthStartPixels(image) > 20);
    // The arrows have a few pixels of a like green.
    QVERIFY(solarTermPixels(image) > solarTermPixels(plainImage) + 20);
}

void TestLunarCalendar::bothLinesFitTheCells() {
    LunarCalendar lunar(nullptr);
    render(lunar);
    auto* view = lunar.findChild<QAbstractItemView*>();
    QVERIFY(view);
    QFont small = view->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    const int needed = QFontMetrics(view->font()).height() + QFontMetrics(small).height();
    // Row 0 holds the weekday names; rows 1..6 the days.
    for (int row = 1; row <= 6; ++row) {
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QVERIFY2(cell.height() >= needed,
                 qPrintable(QStringLiteral("row %1 is %2 px high, %3 needed")
                                .arg(row)
                                .arg(cell.height())
                                .arg(needed)));
        QVERIFY(view->viewport()->rect().contains(cell));
    }
    // No week numbers: the first column is Monday's (or the locale's first day).
    QCOMPARE(view->model()->columnCount(), 7);
}

void TestLunarCalendar::keepsTheCalendarBehaviour() {
    LunarCalendar lunar(nullptr);
    QVERIFY(lunar.isNavigationBarVisible());
    lunar.setCurrentPage(2027, 2);
    lunar.showNextMonth();
    QCOMPARE(lunar.monthShown(), 3);
    lunar.showPreviousYear();
    QCOMPARE(lunar.yearShown(), 2026);
    lunar.setSelectedDate(QDate(2027, 2, 6));
    QCOMPARE(lunar.selectedDate(), QDate(2027, 2, 6));
    QCOMPARE(lunar.monthShown(), 2);
}

void TestLunarCalendar::marksDaysAndFramesTheChosenOne() {
    LunarCalendar lunar(nullptr);
    QCOMPARE(markPixels(render(lunar)), 0);

    lunar.setMarkedDays({QDate(2023, 3, 20), QDate(2023, 3, 2), QDate(2023, 3, 20)},
                        QStringLiteral("有事的日子"));
    QVERIFY(lunar.isMarked(QDate(2023, 3, 2)));
    QVERIFY(!lunar.isMarked(QDate(2023, 3, 3)));
    const int marked = markPixels(render(lunar));
    QVERIFY2(marked > 10, qPrintable(QString::number(marked)));
    QCOMPARE(lunar.accessibleName(), QStringLiteral("2023年3月，有事的日子：2日、20日"));

    lunar.setChosenDay(QDate(2023, 3, 20));
    QCOMPARE(lunar.chosenDay(), std::optional<QDate>(QDate(2023, 3, 20)));
    const int framed = markPixels(render(lunar));
    QVERIFY2(framed > marked + 40, qPrintable(QStringLiteral("%1 -> %2").arg(marked).arg(framed)));

    // Other months name no marked days.
    lunar.setCurrentPage(2023, 5);
    QCOMPARE(lunar.accessibleName(), QStringLiteral("2023年5月"));
    lunar.setMarkedDays({}, QString());
    lunar.setChosenDay(std::nullopt);
    QCOMPARE(markPixels(render(lunar)), 0);
}

QTEST_MAIN(TestLunarCalendar)
#include "tst_lunar_calendar.moc"
