#include "book_registry.h"
#include "diary_store.h"
#include "lunar_calendar.h"
#include "main_window.h"
#include "past_entries_window.h"
#include "program_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace wendlow;
using namespace wendlow::test;

namespace {

const Text& secondBook() {
    static const Text name = gbk("第二本");
    return name;
}

// Registers a second book holding entries with these titles; its position is 1.
bool addSecondBook(ProgramFixture& f, const std::vector<const char*>& titles) {
    const BookRecord book{secondBook(), gbk("大大主人"), gbk("另一本"), 3, Text()};
    return BookRegistry(f.context()).appendBook(book) == RegistryResult::Ok &&
           f.fillBook(secondBook(), titles);
}

QString greeting(const PastEntriesWindow* window) {
    return window->findChild<QLabel*>(QStringLiteral("标签1"))->text();
}

QPoint rowCentre(const PastEntriesWindow* window, int row) {
    return window->list()->visualItemRect(window->list()->item(row)).center();
}

void leftClickRow(PastEntriesWindow* window, int row) {
    QTest::mouseClick(window->list()->viewport(), Qt::LeftButton, {}, rowCentre(window, row));
}

void rightPress(PastEntriesWindow* window, const QPoint& at) {
    QTest::mousePress(window->list()->viewport(), Qt::RightButton, {}, at);
}

void rightPressRow(PastEntriesWindow* window, int row) {
    rightPress(window, rowCentre(window, row));
}

// Chooses an item of the open pop-up menu with the mouse, as the user does.
bool choose(PastEntriesWindow* window, const QString& item) {
    QMenu* menu = window->menu();
    if (!menu->isVisible()) {
        return false;
    }
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        if (action->text() == item) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return !menu->isVisible();
        }
    }
    return false;
}

// One row for each item of the pop-up menu.
void menuItems() {
    QTest::addColumn<QString>("item");
    QTest::newRow("打开") << QStringLiteral("打开");
    QTest::newRow("删除") << QStringLiteral("删除");
}

// Selects a line, opens the menu on it and chooses an item, as the user does.
bool chooseOnRow(PastEntriesWindow* window, int row, const QString& item) {
    leftClickRow(window, row);
    rightPressRow(window, row);
    return choose(window, item);
}

QPoint besideMain(ProgramFixture& f) {
    const QRect outer = f.main().frameGeometry();
    return {outer.left() + outer.width() + 11, outer.top()};
}

QPushButton* button5(ProgramFixture& f) {
    return f.main().findChild<QPushButton*>(QStringLiteral("按钮5"));
}

} // namespace

class TestPastEntries : public QObject {
    Q_OBJECT

  private slots:
    void emptyBookHasNoMenu();
    void rightClickActsOnTheSelectedLine();
    void openPutsTheStoredEntryIntoTheEditor();
    void standsBesideTheMainWindow();
    void followsTheCurrentBook_data();
    void followsTheCurrentBook();
    void listOfAnotherBookNeverActs_data();
    void listOfAnotherBookNeverActs();
    void openWhenTheFileCannotBeOpened();
    void positionBeyondTheEnd_data();
    void positionBeyondTheEnd();
    void pastEntriesButton();
    void noGreetingAtSix();
};

void TestPastEntries::emptyBookHasNoMenu() {
    ProgramFixture f;
    QVERIFY(f.start());
    PastEntriesWindow* window = f.pastEntries();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("往事登记"));
    QVERIFY(window->findChild<LunarCalendar*>(QStringLiteral("农历月历1")));
    QVERIFY(listedTitles(window).isEmpty());
    QCOMPARE(f.state().entryCountText, Text("0"));
    QCOMPARE(greeting(window),
             QStringLiteral("上午好啊，小小主人！你在<《开心假期》日记本中写了0篇日记啦！"));

    f.state().selectedEntryIndex = 7;
    rightPress(window, QPoint(20, 10));
    QVERIFY(!window->menu()->isVisible());
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(f.state().selectedEntryIndex, 7);
    QVERIFY(f.fatal.calls.empty());
}

void TestPastEntries::rightClickActsOnTheSelectedLine() {
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A", "B", "C"}}));
    PastEntriesWindow* window = f.pastEntries();
    QVERIFY(window);
    QCOMPARE(listedTitles(window), stringList({"A", "B", "C"}));
    QVERIFY(greeting(window).endsWith(QStringLiteral("写了3篇日记啦！")));

    // Lines but nothing selected yet: no menu either.
    rightPressRow(window, 0);
    QVERIFY(!window->menu()->isVisible());

    f.main().titleEdit()->setText(QStringLiteral("正在写"));
    f.main().contentEdit()->setPlainText(QStringLiteral("没写完的日记"));
    const DiaryEntry editor = f.main().entry();

    leftClickRow(window, 1);
    QCOMPARE(window->list()->currentRow(), 1);
    rightPressRow(window, 2);
    QVERIFY(window->menu()->isVisible());
    QCOMPARE(window->list()->currentRow(), 1);
    QCOMPARE(window->list()->selectedItems().size(), 1);
    QCOMPARE(window->list()->selectedItems().first()->text(), QStringLiteral("B"));
    QCOMPARE(f.state().selectedEntryIndex, 1);

    QVERIFY(choose(window, QStringLiteral("删除")));
    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"A", "C"}));
    QCOMPARE(listedTitles(window), stringList({"A", "C"}));
    QCOMPARE(f.state().entryCountText, Text("2"));
    QVERIFY(greeting(window).endsWith(QStringLiteral("写了2篇日记啦！")));
    QCOMPARE(f.main().entry(), editor);
    QVERIFY(f.boxes.shown.empty());

    // A line deselected with Ctrl stays the current one, but it is not selected: no menu.
    leftClickRow(window, 0);
    QTest::mouseClick(window->list()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      rowCentre(window, 0));
    QCOMPARE(window->list()->currentRow(), 0);
    QVERIFY(window->list()->selectedItems().isEmpty());
    f.state().selectedEntryIndex = 9;
    rightPressRow(window, 0);
    QVERIFY(!window->menu()->isVisible());
    QCOMPARE(f.state().selectedEntryIndex, 9);
    QVERIFY(f.fatal.calls.empty());
}

void TestPastEntries::openPutsTheStoredEntryIntoTheEditor() {
    ProgramFixture f;
    QVERIFY(f.start());
    PastEntriesWindow* window = f.pastEntries();
    QVERIFY(window);
    MainWindow& main = f.main();

    // Saved through the main window: the date is longer than the 20 bytes that are stored.
    const QString longDate = QStringLiteral("2010年2月14日 09:05:30 星期日");
    main.titleEdit()->setText(QStringLiteral("我的一天"));
    main.dateEdit()->setText(longDate);
    main.moodCombo()->setEditText(QStringLiteral("兴奋"));
    main.weatherCombo()->setEditText(QStringLiteral("多云"));
    main.contentEdit()->setPlainText(QStringLiteral("今天去公园。"));
    auto* save = main.findChild<QWidget*>(QStringLiteral("保存文件"));
    QVERIFY(save);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(f.boxes.shown.size(), size_t(1));
    QCOMPARE(listedTitles(window), stringList({"我的一天"}));
    QVERIFY(main.titleEdit()->text().isEmpty());

    QVERIFY(chooseOnRow(window, 0, QStringLiteral("打开")));
    QCOMPARE(main.titleEdit()->text(), QStringLiteral("我的一天"));
    QCOMPARE(fromUnicode(main.dateEdit()->text()), fromUnicode(longDate).left(20));
    QCOMPARE(main.dateEdit()->text(), QStringLiteral("2010年2月14日 09:05:"));
    QCOMPARE(main.moodCombo()->currentText(), QStringLiteral("兴奋"));
    QCOMPARE(main.weatherCombo()->currentText(), QStringLiteral("多云"));
    QCOMPARE(main.contentEdit()->toPlainText(), QStringLiteral("今天去公园。"));
    // The entry stays where it was.
    QCOMPARE(listedTitles(window), stringList({"我的一天"}));
    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"我的一天"}));
    QCOMPARE(f.boxes.shown.size(), size_t(1));
}

void TestPastEntries::standsBesideTheMainWindow() {
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A", "B"}}));
    PastEntriesWindow* window = f.pastEntries();
    QVERIFY(window);
    QCOMPARE(window->frameGeometry().topLeft(), besideMain(f));

    f.main().move(100, 80);
    QCOMPARE(f.main().frameGeometry().topLeft(), QPoint(100, 80));
    f.app().refreshPastEntries();
    QCOMPARE(window->frameGeometry().topLeft(), besideMain(f));
    QCOMPARE(besideMain(f), QPoint(100 + f.main().frameGeometry().width() + 11, 80));

    window->move(20, 300);
    QCOMPARE(window->frameGeometry().topLeft(), QPoint(20, 300));
    QVERIFY(chooseOnRow(window, 0, QStringLiteral("删除")));
    QCOMPARE(listedTitles(window), stringList({"B"}));
    QCOMPARE(window->frameGeometry().topLeft(), besideMain(f));
}

// However the current book changes, an open window shows that book's entries.
void TestPastEntries::followsTheCurrentBook_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("prepareMainWindow") << QStringLiteral("prepareMainWindow");
    QTest::newRow("loadPastEntries") << QStringLiteral("loadPastEntries");
    QTest::newRow("按钮5") << QStringLiteral("button");
}

void TestPastEntries::followsTheCurrentBook() {
    QFETCH(QString, how);
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A", "B"}}));
    QVERIFY(addSecondBook(f, {"X"}));
    PastEntriesWindow* window = f.pastEntries();
    QVERIFY(window);
    QCOMPARE(listedTitles(window), stringList({"A", "B"}));

    if (how == QLatin1String("prepareMainWindow")) {
        f.state().bookIndex = 1;
        f.app().prepareMainWindow();
    } else {
        f.state().bookIndex = 1;
        f.state().bookName = secondBook();
        if (how == QLatin1String("loadPastEntries")) {
            f.app().loadPastEntries(false);
        } else {
            QTest::mouseClick(button5(f), Qt::LeftButton);
        }
    }
    QCOMPARE(f.app().pastEntriesWindow(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(listedTitles(window), stringList({"X"}));
    QCOMPARE(f.state().entryCountText, Text("1"));
    QVERIFY(greeting(window).contains(QStringLiteral("《第二本》日记本中写了1篇")));
    QVERIFY(!QApplication::activeModalWidget());
}

void TestPastEntries::listOfAnotherBookNeverActs_data() {
    menuItems();
}

void TestPastEntries::listOfAnotherBookNeverActs() {
    QFETCH(QString, item);
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A", "B", "C"}}));
    QVERIFY(addSecondBook(f, {"X", "Y"}));
    PastEntriesWindow* window = f.pastEntries();
    QVERIFY(window);
    const DiaryEntry editor = f.main().entry();

    // The current book changes behind the window's back, as a rename would leave it.
    f.state().bookIndex = 1;
    f.state().bookName = secondBook();
    QVERIFY(chooseOnRow(window, 1, item));

    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"A", "B", "C"}));
    QCOMPARE(f.storedTitles(secondBook()), stringList({"X", "Y"}));
    QCOMPARE(listedTitles(window), stringList({"X", "Y"}));
    QCOMPARE(f.state().entryCountText, Text("2"));
    QCOMPARE(f.main().entry(), editor);
    QVERIFY(f.fatal.calls.empty());
}

void TestPastEntries::openWhenTheFileCannotBeOpened() {
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A", "B"}}));
    PastEntriesWindow* window = f.pastEntries();
    QVERIFY(window);
    f.main().titleEdit()->setText(QStringLiteral("正在写"));
    const DiaryEntry editor = f.main().entry();

    leftClickRow(window, 0);
    rightPressRow(window, 0);
    QVERIFY(QFile::remove(DiaryStore(f.context()).entryFilePath(defaultBook().name)));
    QVERIFY(choose(window, QStringLiteral("打开")));

    QCOMPARE(f.boxes.shown.size(), size_t(1));
    QVERIFY(!f.boxes.shown.front().isEmpty());
    QCOMPARE(f.boxes.buttonsShown.front(), MessageBoxes::Ok);
    QCOMPARE(f.main().entry(), editor);
    QVERIFY(f.fatal.calls.empty());
}

void TestPastEntries::positionBeyondTheEnd_data() {
    menuItems();
}

void TestPastEntries::positionBeyondTheEnd() {
    QFETCH(QString, item);
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A", "B", "C"}}));
    PastEntriesWindow* window = f.pastEntries();
    QVERIFY(window);
    f.main().titleEdit()->setText(QStringLiteral("正在写"));
    const DiaryEntry editor = f.main().entry();

    leftClickRow(window, 2);
    rightPressRow(window, 2);
    QCOMPARE(f.state().selectedEntryIndex, 2);
    QVERIFY(DiaryStore(f.context()).deleteEntry(defaultBook().name, 2));
    QVERIFY(choose(window, item));

    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"A", "B"}));
    if (item == QStringLiteral("打开")) {
        QCOMPARE(f.main().entry(), DiaryEntry());
        QCOMPARE(listedTitles(window), stringList({"A", "B", "C"}));
    } else {
        QCOMPARE(f.main().entry(), editor);
        QCOMPARE(listedTitles(window), stringList({"A", "B"}));
        QCOMPARE(f.state().entryCountText, Text("2"));
    }
    QVERIFY(f.boxes.shown.empty());
    QVERIFY(f.fatal.calls.empty());
}

void TestPastEntries::pastEntriesButton() {
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A"}}));
    QPointer<PastEntriesWindow> window = f.app().pastEntriesWindow();
    QVERIFY(window->isVisible());

    // Open: only brought back and to the front, even over a new entry written behind its back.
    QVERIFY(DiaryStore(f.context()).appendEntry(defaultBook().name, entryTitled("B")));
    window->showMinimized();
    QVERIFY(window->isMinimized());
    QTest::mouseClick(button5(f), Qt::LeftButton);
    QCOMPARE(f.app().pastEntriesWindow(), window.data());
    QVERIFY(!window->isMinimized());
    QVERIFY(window->isVisible());
    QCOMPARE(listedTitles(window), stringList({"A"}));
    QVERIFY(!QApplication::activeModalWidget());

    window->close();
    QTRY_VERIFY(!window);
    QVERIFY(!f.app().pastEntriesWindow());

    // Closed: created anew, filled, and the main window waits until it is closed again.
    bool seen = false;
    QStringList linesSeen;
    Text countSeen;
    QWidget* modalSeen = nullptr;
    PastEntriesWindow* created = nullptr;
    whenReady(
        [&] {
            created = f.app().pastEntriesWindow();
            return created && created->isVisible();
        },
        [&] {
            seen = true;
            linesSeen = listedTitles(created);
            countSeen = f.state().entryCountText;
            modalSeen = QApplication::activeModalWidget();
            created->close();
        });
    QTest::mouseClick(button5(f), Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(linesSeen, stringList({"A", "B"}));
    QCOMPARE(countSeen, Text("2"));
    QCOMPARE(modalSeen, created);
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_VERIFY(!f.app().pastEntriesWindow());
}

void TestPastEntries::noGreetingAtSix() {
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A"}, .now = QDateTime(QDate(2010, 2, 14), QTime(6, 30))}));
    PastEntriesWindow* window = f.pastEntries();
    QVERIFY(window);
    QCOMPARE(greeting(window), QStringLiteral("标签"));
    QCOMPARE(f.state().entryCountText, Text("1"));

    // The timer writes the greeting once the hour has one.
    f.clock.set(QDateTime(QDate(2010, 2, 14), QTime(7, 0)));
    QTRY_COMPARE(greeting(window),
                 QStringLiteral("上午好啊，小小主人！你在<《开心假期》日记本中写了1篇日记啦！"));

    // A window created anew at 6:59 starts from its own text again.
    f.clock.set(QDateTime(QDate(2010, 2, 14), QTime(6, 59)));
    window->close();
    QTRY_VERIFY(!f.app().pastEntriesWindow());
    QString seen;
    whenReady(
        [&] {
            PastEntriesWindow* w = f.app().pastEntriesWindow();
            return w && w->isVisible();
        },
        [&] {
            seen = greeting(f.app().pastEntriesWindow());
            f.app().pastEntriesWindow()->close();
        });
    QTest::mouseClick(button5(f), Qt::LeftButton);
    QCOMPARE(seen, QStringLiteral("标签"));
}

QTEST_MAIN(TestPastEntries)
#include "tst_past_entries.moc"
