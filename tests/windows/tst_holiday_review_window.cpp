// The holiday review window, driven as the user drives it: opened from the past-entries menu
// and with Ctrl+R, its charts named by what they say and reached by the keyboard, their data in
// tables a screen reader reads, and the review printed and saved as PDF and PNG.

#include "book_registry.h"
#include "diary_store.h"
#include "holiday_review_window.h"
#include "past_entries_menu.h"
#include "past_entries_window.h"
#include "pdf_tools.h"
#include "program_fixture.h"

#include <QAccessible>
#include <QImage>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

using namespace wendlow;
using namespace wendlow::test;
using namespace Qt::StringLiterals;

namespace {

// Today, in the fourteenth day of a holiday of 31 days that began on 10 January.
const QDateTime kNow(QDate(2025, 1, 23), QTime(10, 0));
const BookRecord kBook{gbk("寒假日记"), gbk("小明"), gbk("寒假快乐"), 31, {}};
const char* const kEntry = "今天写了日记。"; // 7 characters

struct Written {
    const char* date;
    const char* mood;
    const char* weather;
    const char* title = "一天";
    const char* content = kEntry;
};

// Written on three runs of days (3, 4 and 5 days, the last up to today), missing 13 and 18
// January; one entry before the holiday and one whose date names no day.
const Written kEntries[] = {
    {"2025年1月10日9时5分", "开心", "晴朗"},
    {"2025年1月11日", "开心", "晴"},
    {"2025年1月12日", "不错", "晴朗"},
    {"2025年1月14日", "有点难过", "小雨"},
    {"2025年1月15日", "开心", "小雨", "最长的一篇",
     "雪雪雪雪雪 雪雪雪雪雪\r\n雪雪雪雪雪 雪雪雪雪雪\r\n雪雪雪雪雪 雪雪雪雪雪"},
    {"1月16日", "开心", "晴朗"},
    {"2025-01-17", "难过", "下雨"},
    {"2025年1月19日", "开心", "大雪"},
    {"2025年1月20日", "不错", "大雪"},
    {"2025年1月21日", "不错", "晴朗"},
    {"2025年1月22日", "还不错", "晴朗"},
    {"2025年1月23日", "超开心", "小雨"},
    {"2024年12月1日", "开心", "晴朗"},
    {"寒假第一天", "不错", "多云"},
};

// The program on kBook, the current book, with the entries above.
bool startOnTheBook(ProgramFixture& f) {
    if (!f.start({.welcomeHidden = true, .books = {kBook}, .now = kNow})) {
        return false;
    }
    DiaryStore store(f.context());
    if (!store.createBookFiles(kBook.name)) {
        return false;
    }
    for (const Written& w : kEntries) {
        if (!store.appendEntry(kBook.name, {gbk(w.title), gbk(w.date), gbk(w.mood), gbk(w.weather),
                                            gbk(w.content)})) {
            return false;
        }
    }
    f.app().openBook(1);
    return f.book().name() == kBook.name;
}

HolidayReviewWindow* reviewWindow(ProgramFixture& f) {
    return qobject_cast<HolidayReviewWindow*>(f.app().window(WindowKind::HolidayReview));
}

// The program started on the fixture's book, with the review open; null when either failed.
HolidayReviewWindow* openedOnTheBook(ProgramFixture& f) {
    if (!startOnTheBook(f)) {
        return nullptr;
    }
    f.open(WindowKind::HolidayReview, WindowMode::NonModal);
    return reviewWindow(f);
}

void typeKeys(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, key, modifiers);
}

QString accessibleName(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString();
}

// A table's rows as a screen reader reads them, its cells joined by "|".
QStringList readTable(QTableWidget* table) {
    QStringList rows;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(table);
    QAccessibleTableInterface* cells = face ? face->tableInterface() : nullptr;
    if (!cells) {
        return rows;
    }
    for (int r = 0; r < cells->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < cells->columnCount(); ++c) {
            QAccessibleInterface* cell = cells->cellAt(r, c);
            row << (cell ? cell->text(QAccessible::Name) : QString());
        }
        rows << row.join(u'|');
    }
    return rows;
}

QWidget* chart(HolidayReviewWindow* window, ReviewSheet::Part part) {
    const auto at = std::find(ReviewSheet::kParts.begin(), ReviewSheet::kParts.end(), part);
    return window->charts()[static_cast<size_t>(at - ReviewSheet::kParts.begin())];
}

QPushButton* button(HolidayReviewWindow* window, const char* name) {
    return window->findChild<QPushButton*>(QString::fromUtf8(name));
}

} // namespace

class TestHolidayReviewWindow : public QObject {
    Q_OBJECT

  private slots:
    void opens_data();
    void opens();
    void chartsSayWhatTheyShow();
    void dailyGoalIsSaid();
    void tablesHoldTheData();
    void keyboardGoesFromChartToTable();
    void followsTheBook();
    void savesPictureAndPdf_data();
    void savesPictureAndPdf();
    void printsTheReview_data();
    void printsTheReview();
    void bookThatCannotBeRead();
};

void TestHolidayReviewWindow::opens_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("the past-entries menu") << u"menu"_s;
    QTest::newRow("Ctrl+R in the past-entries window") << u"past"_s;
    QTest::newRow("Ctrl+R in the main window") << u"main"_s;
}

// For the current book, not modal, and once: opening it again brings the same window forward.
void TestHolidayReviewWindow::opens() {
    QFETCH(QString, how);
    ProgramFixture f;
    QVERIFY(startOnTheBook(f));
    PastEntriesWindow* past = f.pastEntries();
    const auto open = [&] {
        if (how == u"menu"_s) {
            QVERIFY(chooseFromListMenu(past, u"假期回顾"_s));
        } else {
            typeKeys(how == u"main"_s ? static_cast<QWidget*>(&f.main()) : past, Qt::Key_R,
                     Qt::ControlModifier);
        }
    };
    open();
    HolidayReviewWindow* window = reviewWindow(f);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->objectName(), u"窗口_假期回顾"_s);
    QCOMPARE(window->windowTitle(), u"假期回顾"_s);
    QVERIFY(!window->isModal());
    QVERIFY(window->sheet());
    QCOMPARE(window->sheet()->bookName(), u"寒假日记"_s);
    QCOMPARE(window->sheet()->review().entries, 14);
    // It fits on a screen of 1024 by 768 with a panel, frame included.
    QVERIFY(outerGeometry(window).width() <= 1024);
    QVERIFY(outerGeometry(window).height() <= 768 - 40);

    open();
    QCOMPARE(reviewWindow(f), window);
    QVERIFY(f.boxes.shown.empty());
    QVERIFY(f.fatal.calls.empty());

    // The menu shows the keys that open it.
    QTest::mousePress(past->list()->viewport(), Qt::RightButton, {}, QPoint(20, 10));
    const QList<QAction*> actions = past->menu()->actions();
    const auto item = std::find_if(actions.begin(), actions.end(),
                                   [](QAction* a) { return a->text() == u"假期回顾"_s; });
    QVERIFY(item != actions.end());
    QCOMPARE((*item)->shortcut(), QKeySequence(u"Ctrl+R"_s));
    past->menu()->close();
}

// Each chart is named by its message, as a screen reader says it.
void TestHolidayReviewWindow::chartsSayWhatTheyShow() {
    ProgramFixture f;
    HolidayReviewWindow* window = openedOnTheBook(f);
    QVERIFY(window);
    using Part = ReviewSheet::Part;
    const std::pair<Part, QString> messages[] = {
        {Part::Calendar,
         u"假期日历：31天里写了12天，连续写了5天，最长连续写了5天。漏写了2天：1月13日、1月18日。"
         "另有2篇日记不在这个假期的日子里（日期在假期外或看不出日期），只算在总数里，日历上没有。"_s},
        {Part::MoodDays,
         u"每天的心情：前7天最多的是开心，后7天最多的是不错，最后写的一天（1月23日）心情是开心。"_s},
        {Part::MoodCounts, u"心情：开心7天，不错4天，难过2天。"_s},
        {Part::WeatherCounts, u"天气：晴朗7天，下雨4天，下雪2天。"_s},
        {Part::Characters,
         u"每天写的字：假期里一共写了107字，写了的日子平均每天8字，最多的是1月15日，写了30字。"_s},
        {Part::Numbers,
         u"数字：日记14篇；写了12天，假期一共31天；一共写了121字；"
         "最长的一篇是《最长的一篇》，30字；最爱的心情：开心；最常见的天气：晴朗。"_s},
    };
    for (const auto& [part, message] : messages) {
        QCOMPARE(accessibleName(chart(window, part)), message);
        QCOMPARE(chart(window, part)->toolTip(), message);
        // Where the chart is drawn.
        QCOMPARE(chart(window, part)->geometry(), ReviewSheet::partRect(part).toRect());
    }
}

// With a daily goal, the chart of characters says it and how many days reached it.
void TestHolidayReviewWindow::dailyGoalIsSaid() {
    ProgramFixture f;
    QVERIFY(startOnTheBook(f));
    BookRecord book = f.book().record();
    book.dailyGoal = 10;
    QVERIFY(BookRegistry(f.context()).updateBook(1, book) == RegistryResult::Ok);
    QVERIFY(f.book().reload());
    f.open(WindowKind::HolidayReview, WindowMode::NonModal);
    HolidayReviewWindow* window = reviewWindow(f);
    QVERIFY(window);
    // Only 1月15日 has more than the 7 characters of the other days.
    QCOMPARE(accessibleName(chart(window, ReviewSheet::Part::Characters)),
             u"每天写的字：假期里一共写了107字，写了的日子平均每天8字，最多的是1月15日，写了30字。"
             "目标是每天10字，1天达到了目标。"_s);
}

void TestHolidayReviewWindow::tablesHoldTheData() {
    ProgramFixture f;
    HolidayReviewWindow* window = openedOnTheBook(f);
    QVERIFY(window);
    using Part = ReviewSheet::Part;

    const QStringList days = readTable(window->tableOf(Part::Calendar));
    QCOMPARE(days.size(), 31);
    QCOMPARE(days[0], u"1月10日|星期五|1篇|开心|晴朗|7"_s);
    QCOMPARE(days[3], u"1月13日|星期一|漏写|||"_s);
    QCOMPARE(days[4], u"1月14日|星期二|1篇|难过|下雨|7"_s);
    QCOMPARE(days[5], u"1月15日|星期三|1篇|开心|下雨|30"_s);
    QCOMPARE(days[13], u"1月23日|星期四|1篇|开心|下雨|7"_s);
    QCOMPARE(days[14], u"1月24日|星期五|还没到|||"_s);
    QCOMPARE(days[30], u"2月9日|星期日|还没到|||"_s);
    QCOMPARE(window->tableOf(Part::MoodDays), window->tableOf(Part::Calendar));
    QCOMPARE(window->tableOf(Part::Characters), window->tableOf(Part::Calendar));

    QCOMPARE(
        readTable(window->tableOf(Part::MoodCounts)),
        (QStringList{u"开心|7天"_s, u"不错|4天"_s, u"兴奋|0天"_s, u"高兴|0天"_s, u"还可以|0天"_s,
                     u"难过|2天"_s, u"生气|0天"_s, u"有点累|0天"_s, u"害怕|0天"_s, u"其他|0天"_s}));
    QCOMPARE(readTable(window->tableOf(Part::WeatherCounts)),
             (QStringList{u"随人而异|0天"_s, u"晴朗|7天"_s, u"多云|0天"_s, u"阴天|0天"_s,
                          u"下雨|4天"_s, u"下雪|2天"_s, u"刮风|0天"_s, u"其他|0天"_s}));
    QCOMPARE(readTable(window->tableOf(Part::Numbers)),
             (QStringList{u"14篇|日记"_s, u"12天|写了（假期31天）"_s, u"121字|一共写的字"_s,
                          u"30字|最长的一篇《最长的一篇》"_s, u"开心|最爱的心情"_s,
                          u"晴朗|最常见的天气"_s}));
    for (const Part part : ReviewSheet::kParts) {
        QVERIFY(!accessibleName(window->tableOf(part)).isEmpty());
    }
}

// Tab goes from chart to chart; Enter on a chart shows the table of its data, keyboard in it.
void TestHolidayReviewWindow::keyboardGoesFromChartToTable() {
    ProgramFixture f;
    HolidayReviewWindow* window = openedOnTheBook(f);
    QVERIFY(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    const std::vector<QWidget*>& charts = window->charts();
    QCOMPARE(QApplication::focusWidget(), charts[0]);
    for (size_t i = 1; i < charts.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), charts[i]);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), chart(window, ReviewSheet::Part::Characters));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTableWidget* days = window->tableOf(ReviewSheet::Part::Characters);
    QVERIFY(days->isVisible());
    QVERIFY(!charts[0]->isVisible());
    QCOMPARE(QApplication::focusWidget(), days);
    QCOMPARE(days->currentRow(), 0);

    // Back on the charts page, a double click on a chart goes to its table too.
    auto* pages = window->findChild<QTabBar*>(u"选项卡_回顾"_s);
    QVERIFY(pages);
    pages->setCurrentIndex(0);
    QWidget* moods = chart(window, ReviewSheet::Part::MoodCounts);
    QVERIFY(moods->isVisible());
    QTest::mouseDClick(moods, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), window->tableOf(ReviewSheet::Part::MoodCounts));
}

// While open it follows the book: a new entry, and another book.
void TestHolidayReviewWindow::followsTheBook() {
    ProgramFixture f;
    HolidayReviewWindow* window = openedOnTheBook(f);
    QVERIFY(window);
    QCOMPARE(window->sheet()->review().missedDays.size(), size_t(2));

    QVERIFY(f.book().appendEntry(
        {gbk("补写"), gbk("2025年1月13日"), gbk("开心"), gbk("晴朗"), gbk(kEntry)}));
    QCOMPARE(window->sheet()->review().entries, 15);
    QVERIFY(
        accessibleName(chart(window, ReviewSheet::Part::Calendar))
            .startsWith(
                u"假期日历：31天里写了13天，连续写了5天，最长连续写了8天。漏写了1天：1月18日。"_s));

    f.app().openBook(0);
    QCOMPARE(window->sheet()->bookName(), u"开心假期"_s);
    QCOMPARE(window->sheet()->review().entries, 0);
    QCOMPARE(window->sheet()->review().holidayDays, 7);
    QCOMPARE(accessibleName(chart(window, ReviewSheet::Part::MoodCounts)),
             u"心情：还没有记下哪一天的心情。"_s);
    QCOMPARE(accessibleName(chart(window, ReviewSheet::Part::Calendar)),
             u"假期日历：7天里写了0天。还没有写日记，假期从今天算起。"_s);
    QVERIFY(f.boxes.shown.empty());
}

void TestHolidayReviewWindow::savesPictureAndPdf_data() {
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("file"); // empty: the dialog is cancelled
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("PNG") << u"按钮_存图片"_s << u"回顾.png"_s << QByteArray("图片保存成功！");
    QTest::newRow("PDF") << u"按钮_存PDF"_s << u"回顾.pdf"_s << QByteArray("PDF文件保存成功！");
    QTest::newRow("PNG, no such folder")
        << u"按钮_存图片"_s << u"none/回顾.png"_s << QByteArray("图片保存失败！");
    QTest::newRow("PDF, a folder")
        << u"按钮_存PDF"_s << u"folder"_s << QByteArray("PDF文件保存失败！");
    QTest::newRow("PNG, cancelled") << u"按钮_存图片"_s << QString() << QByteArray();
}

void TestHolidayReviewWindow::savesPictureAndPdf() {
    QFETCH(QString, buttonName);
    QFETCH(QString, file);
    QFETCH(QByteArray, message);
    ProgramFixture f;
    HolidayReviewWindow* window = openedOnTheBook(f);
    QVERIFY(window);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(u"folder"_s)));
    const QStringList before = treeOf(dir.path());
    const QString path = dir.filePath(file);
    f.dialogs.savePaths.push_back(file.isEmpty() ? std::nullopt : std::optional(path));

    QTest::mouseClick(window->findChild<QPushButton*>(buttonName), Qt::LeftButton);
    QCOMPARE(f.boxes.shown,
             message.isEmpty() ? std::vector<Text>{} : std::vector<Text>{gbk(message.constData())});
    if (!message.endsWith("成功！")) {
        QCOMPARE(treeOf(dir.path()), before);
        return;
    }
    if (file.endsWith(u".png"_s)) {
        QImage picture;
        QVERIFY(picture.load(path, "PNG"));
        QCOMPARE(picture.size(), (ReviewSheet::kSize * 2).toSize());
        // Drawn on: the heading's ink and the calendar's colours, not a white page.
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 4) {
            for (int x = 0; x < picture.width(); x += 4) {
                colours.insert(picture.pixel(x, y));
            }
        }
        QVERIFY2(colours.size() > 200, qPrintable(QString::number(colours.size())));
    } else {
        const QStringList pages = pdfPages(path);
        QCOMPARE(pages.size(), 1);
        for (const QString& words : {u"《寒假日记》假期回顾"_s, u"连续写了5天！"_s,
                                     u"最长连续写了5天（1月19日到1月23日）"_s, u"每天的心情"_s,
                                     u"14篇"_s, u"121字"_s, u"最爱的心情"_s}) {
            QVERIFY2(pages[0].contains(words), qPrintable(words));
        }
        for (const PdfFont& font : pdfFonts(path)) {
            QVERIFY(font.embedded);
        }
    }
}

void TestHolidayReviewWindow::printsTheReview_data() {
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("button") << false;
    QTest::newRow("Ctrl+P in the review") << true;
}

// The preview shows the review on one page, and blocks the program until it is closed.
void TestHolidayReviewWindow::printsTheReview() {
    QFETCH(bool, byKeys);
    ProgramFixture f;
    HolidayReviewWindow* window = openedOnTheBook(f);
    QVERIFY(window);
    int pages = 0;
    QString title;
    const ModalVisit visit = visitModal(
        u"打印预览"_s,
        [&] {
            if (byKeys) {
                typeKeys(window, Qt::Key_P, Qt::ControlModifier);
            } else {
                QTest::mouseClick(button(window, "按钮_打印"), Qt::LeftButton);
            }
        },
        [&](QWidget* preview) {
            title = preview->windowTitle();
            if (auto* pagesShown = preview->findChild<QPrintPreviewWidget*>()) {
                pages = pagesShown->pageCount();
            }
        });
    QVERIFY(visit.shown);
    QVERIFY(visit.modal);
    QCOMPARE(title, u"打印假期回顾 - 寒假日记"_s);
    QCOMPARE(pages, 1);
}

// The book's file went away: the user is told, and the review shows an empty book.
void TestHolidayReviewWindow::bookThatCannotBeRead() {
    ProgramFixture f;
    QVERIFY(startOnTheBook(f));
    QVERIFY(QFile::remove(DiaryStore(f.context()).entryFilePath(kBook.name)));
    typeKeys(&f.main(), Qt::Key_R, Qt::ControlModifier);
    HolidayReviewWindow* window = reviewWindow(f);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(f.boxes.shown, std::vector<Text>{gbk("这本日记本打不开，日记没有读出来。")});
    QCOMPARE(window->sheet()->review().entries, 0);
    QVERIFY(f.fatal.calls.empty());
}

QTEST_MAIN(TestHolidayReviewWindow)
#include "tst_holiday_review_window.moc"
