#include "accessible_roles.h"
#include "lunar_calendar.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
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

// The table a screen reader finds for the calendar's grid of days.
QAccessibleInterface* dayGrid(const LunarCalendar& calendar) {
    return QAccessible::queryAccessibleInterface(calendar.findChild<QAbstractItemView*>());
}

// The names of the grid's cells, week by week.
QStringList cellNames(QAccessibleTableInterface& table) {
    QStringList names;
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < table.columnCount(); ++column) {
            names << table.cellAt(row, column)->text(QAccessible::Name);
        }
    }
    return names;
}

QAccessibleInterface* cellNamed(QAccessibleTableInterface& table, const QString& prefix) {
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < table.columnCount(); ++column) {
            QAccessibleInterface* cell = table.cellAt(row, column);
            if (cell->text(QAccessible::Name).startsWith(prefix)) {
                return cell;
            }
        }
    }
    return nullptr;
}

// The calendar on screen at its size in the program, on 10 March 2023.
bool shownOnTenthOfMarch(LunarCalendar& calendar) {
    calendar.setGeometry(0, 0, 365, 262);
    calendar.setSelectedDate(QDate(2023, 3, 10));
    calendar.show();
    return QTest::qWaitForWindowExposed(&calendar);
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
    void daysReadAsATableOfNamedCells();
    void selectedDayIsTheSelectedAndFocusedCell();
    void pressingACellChoosesItsDay();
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

// March 2023: 二月 ends on the 21st, 闰二月 starts on the 22nd.
void TestLunarCalendar::daysReadAsATableOfNamedCells() {
    installAccessibleInterfaces();
    LunarCalendar calendar(nullptr);
    calendar.setDayMark(QStringLiteral("有日记"));
    calendar.setMarkedDays({QDate(2023, 3, 22), QDate(2023, 2, 27)},
                           QStringLiteral("有日记的日子"));
    QVERIFY(shownOnTenthOfMarch(calendar));

    QAccessibleInterface* grid = dayGrid(calendar);
    QVERIFY(grid);
    QCOMPARE(grid->role(), QAccessible::Table);
    QCOMPARE(grid->text(QAccessible::Name), calendar.accessibleName());
    QAccessibleTableInterface* table = grid->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 6);
    QCOMPARE(table->columnCount(), 7);

    // Six weeks of days in a row, each cell named with its own date.
    const QStringList names = cellNames(*table);
    const auto firstOfMonth = names.indexOf(QRegularExpression(QStringLiteral("^3月1日 .*")));
    QVERIFY2(firstOfMonth > 0 && firstOfMonth < 14, qPrintable(names.join(u'|')));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QDate day = QDate(2023, 3, 1).addDays(i - firstOfMonth);
        const QString date = QStringLiteral("%1月%2日 ").arg(day.month()).arg(day.day());
        QVERIFY2(names[i].startsWith(date), qPrintable(names[i] + QStringLiteral(" / ") + date));
    }

    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("3月10日 "), QStringLiteral("3月10日 十九")},
        {QStringLiteral("3月20日 "), QStringLiteral("3月20日 廿九")},
        // A solar term is read as the cell shows it, instead of the lunar day (三十).
        {QStringLiteral("3月21日 "), QStringLiteral("3月21日 春分")},
        // A lunar month's first day shows the month's name, as the cell does.
        {QStringLiteral("3月22日 "), QStringLiteral("3月22日 闰二月 有日记")},
        // A day of the month before, greyed in the grid, is still a day with its mark.
        {QStringLiteral("2月27日 "), QStringLiteral("2月27日 初八 有日记")},
    };
    for (const auto& [prefix, name] : cases) {
        QAccessibleInterface* cell = cellNamed(*table, prefix);
        QVERIFY2(cell, qPrintable(prefix));
        QCOMPARE(cell->text(QAccessible::Name), name);
        QCOMPARE(cell->role(), QAccessible::Cell);
        // Found again where it is on screen.
        const QPoint middle = cell->rect().center();
        QCOMPARE(grid->childAt(middle.x(), middle.y()), cell);
        QCOMPARE(grid->child(grid->indexOfChild(cell)), cell);
    }

    // The weekday names head the columns.
    for (int column = 0; column < table->columnCount(); ++column) {
        const QList<QAccessibleInterface*> headers =
            table->cellAt(0, column)->tableCellInterface()->columnHeaderCells();
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers[0]->role(), QAccessible::ColumnHeader);
        QVERIFY(!headers[0]->text(QAccessible::Name).isEmpty());
        QCOMPARE(headers[0]->text(QAccessible::Name), table->columnDescription(column));
    }

    // Another month renames the same cells.
    calendar.setCurrentPage(2023, 4);
    QVERIFY(cellNamed(*table, QStringLiteral("4月21日 初二")));
    QVERIFY(!cellNamed(*table, QStringLiteral("3月10日 ")));
}

void TestLunarCalendar::selectedDayIsTheSelectedAndFocusedCell() {
    installAccessibleInterfaces();
    LunarCalendar calendar(nullptr);
    QVERIFY(shownOnTenthOfMarch(calendar));
    QAccessibleInterface* grid = dayGrid(calendar);
    QAccessibleTableInterface* table = grid->tableInterface();

    QAccessibleInterface* tenth = cellNamed(*table, QStringLiteral("3月10日 "));
    QVERIFY(tenth->state().selected);
    QVERIFY(!cellNamed(*table, QStringLiteral("3月11日 "))->state().selected);
    QCOMPARE(table->selectedCells(), QList<QAccessibleInterface*>{tenth});

    auto* view = calendar.findChild<QAbstractItemView*>();
    calendar.activateWindow();
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    QVERIFY(tenth->state().focused);
    QCOMPARE(grid->focusChild(), tenth);

    // The keys move the focused cell: a day right, a month on.
    const std::pair<Qt::Key, QString> moves[] = {
        {Qt::Key_Right, QStringLiteral("3月11日 二十")},
        {Qt::Key_Down, QStringLiteral("3月18日 廿七")},
        {Qt::Key_PageDown, QStringLiteral("4月18日 廿八")},
    };
    for (const auto& [key, name] : moves) {
        QTest::keyClick(view, key);
        QAccessibleInterface* focused = grid->focusChild();
        QVERIFY(focused);
        QCOMPARE(focused->text(QAccessible::Name), name);
        QVERIFY(focused->state().focused && focused->state().selected);
        QVERIFY(!tenth->state().focused);
    }
}

void TestLunarCalendar::pressingACellChoosesItsDay() {
    installAccessibleInterfaces();
    LunarCalendar calendar(nullptr);
    QVERIFY(shownOnTenthOfMarch(calendar));
    QAccessibleTableInterface* table = dayGrid(calendar)->tableInterface();
    QSignalSpy clicked(&calendar, &QCalendarWidget::clicked);

    // A day of this month, then one of the next month's shown at the end of the grid, which
    // turns the page as a click does.
    const std::pair<QString, QDate> presses[] = {
        {QStringLiteral("3月22日 "), QDate(2023, 3, 22)},
        {QStringLiteral("4月2日 "), QDate(2023, 4, 2)},
    };
    for (const auto& [prefix, day] : presses) {
        QAccessibleInterface* cell = cellNamed(*table, prefix);
        QVERIFY2(cell, qPrintable(prefix));
        QAccessibleActionInterface* actions = cell->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.takeFirst().at(0).toDate(), day);
        QCOMPARE(calendar.selectedDate(), day);
        QCOMPARE(calendar.monthShown(), day.month());
    }
}

QTEST_MAIN(TestLunarCalendar)
#include "tst_lunar_calendar.moc"
