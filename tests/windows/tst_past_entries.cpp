/*
 * Drives the past-entries window through a ProgramFixture with simulated mouse and keyboard input,
 * and checks the results in the store, the window's list, the editor, the message boxes and the
 * fatal-error log. Each test slot builds its own fixture, so no state carries from one slot to the
 * next. Answers to questions are queued in f.boxes.answers before the action that asks them. Each
 * shown text is then read back from f.boxes.shown in order. The helpers in the anonymous namespace
 * build entries and locate list rows and calendar cells. They also drive the pop-up menu the way a
 * user would, always selecting with a left click before the right press. The *_data slots supply
 * rows that the matching slot reads with QFETCH.
 */
#include "book_registry.h"
#include "diary_store.h"
#include "entry_draft.h"
#include "entry_drafts.h"
#include "lunar_calendar.h"
#include "main_window.h"
#include "past_entries_menu.h"
#include "past_entries_window.h"
#include "program_fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace wendlow;
using namespace wendlow::test;

namespace {

// A function-local static builds the name once, so the returned reference stays valid for every
// caller. It is used both to register the book and to read back its stored titles.
const Text& secondBook() {
    static const Text name = gbk("第二本");
    return name;
}

// Registers a second book holding entries with these titles; its position is 1.
bool addSecondBook(ProgramFixture& f, const std::vector<const char*>& titles) {
    // The && short-circuits, so the entries are written only after the registry has accepted the
    // book. Any failure returns false for the caller's QVERIFY.
    const BookRecord book{secondBook(), gbk("大大主人"), gbk("另一本"), 3, Text()};
    return BookRegistry(f.context()).appendBook(book) == RegistryResult::Ok &&
           f.fillBook(secondBook(), titles);
}

// Finds the greeting label by its object name. Tests compare its whole text, or only its ending
// with the entry count, because the ending changes as entries are added and removed.
QString greeting(const PastEntriesWindow* window) {
    return window->findChild<QLabel*>(QStringLiteral("标签1"))->text();
}

// visualRect gives viewport coordinates, which the QTest mouse calls on the list's viewport
// expect. The row is a row of the window's model, so under a search it counts the filtered lines,
// not book positions.
QPoint rowCentre(const PastEntriesWindow* window, int row) {
    return window->list()->visualRect(window->model()->index(row)).center();
}

// The current index can differ from the selection: the keyboard test sets a current line with
// nothing selected.
int currentRow(const PastEntriesWindow* window) {
    return window->list()->currentIndex().row();
}

// A double click as the mouse gives it: a click, then the second press.
void doubleClick(QWidget* widget, const QPoint& at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
}

// Lists the display text of each selected index. It returns an empty list when nothing is
// selected, which tests use to check that a click below the lines selects nothing.
QStringList selectedTitles(const PastEntriesWindow* window) {
    QStringList titles;
    const QModelIndexList selected = window->list()->selectionModel()->selectedIndexes();
    for (const QModelIndex& index : selected) {
        titles << index.data().toString();
    }
    return titles;
}

// Mouse events go to the viewport, because an item view receives clicks there rather than on the
// view widget itself.
void leftClickRow(PastEntriesWindow* window, int row) {
    QTest::mouseClick(window->list()->viewport(), Qt::LeftButton, {}, rowCentre(window, row));
}

// Sends only a press with no release: the menu is expected to be up as soon as the button goes
// down.
void rightPress(PastEntriesWindow* window, const QPoint& at) {
    QTest::mousePress(window->list()->viewport(), Qt::RightButton, {}, at);
}

void rightPressRow(PastEntriesWindow* window, int row) {
    rightPress(window, rowCentre(window, row));
}

// The menu is up, and "打开" and "删除" can be chosen: a line is selected.
bool lineItemsOffered(PastEntriesWindow* window) {
    // Relies on the first two menu actions being "打开" and "删除" in that order. The menu alone being
    // up, as on an empty book, is not enough to return true.
    const QList<QAction*> actions = window->menu()->actions();
    return window->menu()->isVisible() && actions[0]->isEnabled() && actions[1]->isEnabled();
}

// One row for each item of the pop-up menu.
void menuItems() {
    // Row names and values are the same text, because chooseFromOpenMenu looks the item up by its
    // text.
    QTest::addColumn<QString>("item");
    QTest::newRow("打开") << QStringLiteral("打开");
    QTest::newRow("删除") << QStringLiteral("删除");
}

// Selects a line, opens the menu on it and chooses an item, as the user does.
bool chooseOnRow(PastEntriesWindow* window, int row, const QString& item) {
    // The left click comes first, so the line is already selected when the menu opens. The result
    // of chooseFromOpenMenu is passed back so that callers can QVERIFY that the item was found and
    // chosen.
    leftClickRow(window, row);
    rightPressRow(window, row);
    return chooseFromOpenMenu(window, item);
}

// Looked up by object name in the main window on each call. This is the button that brings up the
// past-entries window.
QPushButton* button5(ProgramFixture& f) {
    return f.main().findChild<QPushButton*>(QStringLiteral("按钮5"));
}

// An entry as the user wrote it: title, content and the date text.
struct Written {
    // The texts are plain literals; entryOf converts each one with gbk.
    const char* title;
    const char* content;
    // Free date text. It need not name a day, as "明天" in holiday() shows, and then the calendar
    // marks nothing for it.
    const char* date;
};

DiaryEntry entryOf(const Written& w) {
    // Mood and weather are the same for every entry. Tests compare f.main().entry() with
    // entryOf(...), so the editor must give back all five fields exactly.
    return {gbk(w.title), gbk(w.date), gbk("开心"), gbk("晴朗"), gbk(w.content)};
}

// A holiday of four entries: two on 14 February 2010, one on the 15th, one whose date text
// names no day.
const std::vector<Written>& holiday() {
    // The order fixes the book positions 0 to 3, and the searches expect titles in this order.
    // "看书" matches "西" through its content "西游记", so under that search it is the second line but
    // the fourth entry.
    static const std::vector<Written> entries = {
        {"堆雪人", "早上下雪了，我们堆了一个雪人。", "2010年2月14日9时5分"},
        {"Skating Day", "Went skating with Tom.", "2010年2月14日15时"},
        {"吃西瓜", "冬天吃西瓜真冷。", "2010年2月15日"},
        {"看书", "读了《西游记》。", "明天"},
    };
    return entries;
}

// Starts the program on a default book that holds these entries.
bool startWith(ProgramFixture& f, const std::vector<Written>& entries) {
    // Writes straight into the store before the program starts, so the window finds these entries
    // when it is first filled rather than through saves.
    DiaryStore store(f.context());
    // Any failed step returns false, so the caller's QVERIFY stops the test before the window is
    // ever examined.
    if (!store.createBookFiles(defaultBook().name)) {
        return false;
    }
    for (const Written& w : entries) {
        if (!store.appendEntry(defaultBook().name, entryOf(w))) {
            return false;
        }
    }
    // The pointer converts to bool: starting alone is not enough, the past-entries window must
    // also exist.
    return f.start() && f.pastEntries();
}

// Types into the search box key by key, over whatever it held.
void search(PastEntriesWindow* window, const QString& text) {
    retype(window->searchBox(), text);
}

void pressSave(ProgramFixture& f) {
    // A failed QVERIFY inside this helper returns only from the helper. The test is already marked
    // failed at that point.
    auto* save = f.main().findChild<QWidget*>(QStringLiteral("保存文件"));
    QVERIFY(save);
    QTest::mouseClick(save, Qt::LeftButton);
}

// The centre of the cell of a day of the month the calendar shows, in its view's coordinates.
// Row 0 holds the weekday names. A small day number shows once more among the next month's
// first days at the bottom, a large one among the last month's at the top.
std::optional<QPoint> dayCell(LunarCalendar* calendar, int day) {
    // Takes the first item view among the calendar's children as its grid of days.
    auto* view = calendar->findChild<QAbstractItemView*>();
    const QAbstractItemModel* model = view->model();
    std::optional<QPoint> found;
    // The loop starts at row 1 to pass over the weekday header.
    for (int row = 1; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            // For days below 15 the first match is kept; for 15 and above every later match
            // overwrites it. Day 14 is therefore taken from the current month even if a 14 also
            // shows among the next month's days at the bottom. For day 28 the last match wins,
            // passing over a 28 of the previous month in the top row.
            if (index.data().toString() == QString::number(day) && (!found || day >= 15)) {
                found = view->visualRect(index).center();
            }
        }
    }
    // Returns nullopt when the day's number does not show in the grid at all.
    return found;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. Each slot with a *_data partner
// runs once for every row that partner adds.
class TestPastEntries : public QObject {
    Q_OBJECT

  private slots:
    void emptyBookOffersOnlyTheWholeBook();
    void rightClickChoosesTheLineUnderThePointer();
    void keyboardOpensAndOffersTheMenu();
    void openPutsTheStoredEntryIntoTheEditor();
    void followsTheCurrentBook_data();
    void followsTheCurrentBook();
    void listOfAnotherBookNeverActs_data();
    void listOfAnotherBookNeverActs();
    void openWhenTheFileCannotBeOpened();
    void staleLinesNeverReachAnotherEntry_data();
    void staleLinesNeverReachAnotherEntry();
    void pastEntriesButton();
    void greetingAtSix();

    // The search box and the list it filters.
    void searchBoxBelowTheList();
    void searchFiltersTheList_data();
    void searchFiltersTheList();
    void filteredListActsOnTheChosenEntry_data();
    void filteredListActsOnTheChosenEntry();
    void doubleClickOpensTheEntry();
    void openingAsksAboutUnsavedWriting_data();
    void openingAsksAboutUnsavedWriting();
    void newPageAfterReadingMakesNoCopy();
    void refreshKeepsTheSearchAndTheSelection();

    // The calendar marks days that have entries and filters the list by day.
    void calendarMarksTheDaysWithEntries();
    void clickingADayFiltersTheList();

    // Saving after opening an entry, and when the link to the opened entry is dropped.
    void saveAfterOpeningAsksWhetherToReplace_data();
    void saveAfterOpeningAsksWhetherToReplace();
    void replacingAnEntryThatWentMeanwhile();
    void otherWaysForgetTheOpenedEntry_data();
    void otherWaysForgetTheOpenedEntry();
};

void TestPastEntries::emptyBookOffersOnlyTheWholeBook() {
    ProgramFixture f;
    QVERIFY(f.start());
    PastEntriesWindow* window = f.pastEntries();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("往事登记"));
    QVERIFY(window->findChild<LunarCalendar*>(QStringLiteral("农历月历1")));
    QVERIFY(listedTitles(window).isEmpty());
    // The count is kept as text in the shared state, and the greeting repeats it.
    QCOMPARE(f.state().entryCountText(), Text("0"));
    QCOMPARE(greeting(window),
             QStringLiteral("上午好啊，小小主人！你在<《开心假期》日记本中写了0篇日记啦！"));

    // The menu comes up for the whole book; there is no line to open or delete.
    rightPress(window, QPoint(20, 10));
    QVERIFY(window->menu()->isVisible());
    // On an empty book the menu still opens for the whole book, but neither line item can be
    // chosen.
    QVERIFY(!lineItemsOffered(window));
    // None of these steps may have reported a fatal error.
    QVERIFY(f.fatal.calls.empty());
}

// As in every desktop list, a right click selects the line under the pointer and the menu acts
// on that line; "删除" and the Delete key ask first, naming the entry.
void TestPastEntries::rightClickChoosesTheLineUnderThePointer() {
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A", "B", "C", "D"}}));
    PastEntriesWindow* window = f.pastEntries();
    QVERIFY(window);
    QCOMPARE(listedTitles(window), stringList({"A", "B", "C", "D"}));
    QVERIFY(greeting(window).endsWith(QStringLiteral("写了4篇日记啦！")));
    // Unsaved writing in the editor, captured so that the test can check later that deleting a
    // line leaves the editor as it was.
    f.main().titleEdit()->setText(QStringLiteral("正在写"));
    f.main().contentEdit()->setPlainText(QStringLiteral("没写完的日记"));
    const DiaryEntry editor = f.main().entry();

    // B selected, C right-clicked: C is the line, and a cancelled question deletes nothing.
    leftClickRow(window, 1);
    rightPressRow(window, 2);
    QVERIFY(lineItemsOffered(window));
    QCOMPARE(currentRow(window), 2);
    QCOMPARE(selectedTitles(window), stringList({"C"}));
    // The answer is queued before the item is chosen, and the confirmation question consumes it.
    f.boxes.answers = {MessageBoxes::AnsweredCancel};
    QVERIFY(chooseFromOpenMenu(window, QStringLiteral("删除")));
    QCOMPARE(f.boxes.shown, std::vector<Text>{gbk("真的要删除《C》这篇日记吗？")});
    // Only OK and Cancel are offered for a delete.
    QCOMPARE(f.boxes.buttonsShown.back(), MessageBoxes::OkCancel);
    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"A", "B", "C", "D"}));

    // Asked again and answered OK: exactly that entry goes.
    rightPressRow(window, 2);
    QVERIFY(chooseFromOpenMenu(window, QStringLiteral("删除")));
    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"A", "B", "D"}));
    QCOMPARE(listedTitles(window), stringList({"A", "B", "D"}));
    QCOMPARE(f.state().entryCountText(), Text("3"));
    QVERIFY(greeting(window).endsWith(QStringLiteral("写了3篇日记啦！")));

    // The Delete key on a selected line asks the same.
    f.boxes.shown.clear();
    leftClickRow(window, 0);
    // The key goes to the list widget, where keyboard input arrives, not to its viewport.
    QTest::keyClick(window->list(), Qt::Key_Delete);
    QCOMPARE(f.boxes.shown, std::vector<Text>{gbk("真的要删除《A》这篇日记吗？")});
    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"B", "D"}));
    // Two deletions later, the editor still holds exactly the unsaved entry captured at the start.
    QCOMPARE(f.main().entry(), editor);

    // Below the last line there is no line: nothing to open or delete.
    rightPress(window, QPoint(20, window->list()->viewport()->height() - 5));
    QVERIFY(window->menu()->isVisible());
    QVERIFY(!lineItemsOffered(window));
    QVERIFY(selectedTitles(window).isEmpty());
    // The menu is closed first, so the following Delete key reaches the list and not the menu.
    window->menu()->close();
    f.boxes.shown.clear();
    QTest::keyClick(window->list(), Qt::Key_Delete);
    // With nothing selected, Delete asks nothing and removes nothing.
    QVERIFY(f.boxes.shown.empty());
    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"B", "D"}));
    QVERIFY(f.fatal.calls.empty());
}

// Without a mouse: arrows choose a line (or the keyboard stands on one), Enter opens it, the Menu
// key and Shift+F10 bring the menu for it.
void TestPastEntries::keyboardOpensAndOffersTheMenu() {
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A", "B", "C"}}));
    PastEntriesWindow* window = f.pastEntries();
    QVERIFY(window);
    QListView* list = window->list();
    // Focus is on the list, as it would be after a Tab.
    list->setFocus();
    // Tab leaves the keyboard on the current line without choosing it; Enter opens that line.
    list->selectionModel()->setCurrentIndex(window->model()->index(0),
                                            QItemSelectionModel::NoUpdate);
    // The current line is set, but nothing is selected.
    QCOMPARE(selectedTitles(window), QStringList());
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(f.main().titleEdit()->text(), QStringLiteral("A"));

    leftClickRow(window, 0);
    // Down moves the selection from A to B.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(selectedTitles(window), stringList({"B"}));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(f.main().titleEdit()->text(), QStringLiteral("B"));

    // Both keys are tried in turn. The menu is closed after each one, so the next key reaches the
    // list.
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        QTest::keyClick(list, key, modifiers);
        QVERIFY(window->menu()->isVisible());
        QVERIFY(lineItemsOffered(window));
        window->menu()->close();
    }
    // The menu's "删除" acts on the line the keyboard chose.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Menu);
    QVERIFY(chooseFromOpenMenu(window, QStringLiteral("删除")));
    QCOMPARE(f.boxes.shown.back(), gbk("真的要删除《C》这篇日记吗？"));
    // No answer was queued, yet C is gone, so the question was answered in a way that let the
    // delete proceed.
    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"A", "B"}));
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
    // The save shows exactly one message, puts the entry in the list and empties the editor.
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(f.boxes.shown.size(), size_t(1));
    QCOMPARE(listedTitles(window), stringList({"我的一天"}));
    QVERIFY(main.titleEdit()->text().isEmpty());

    QVERIFY(chooseOnRow(window, 0, QStringLiteral("打开")));
    QCOMPARE(main.titleEdit()->text(), QStringLiteral("我的一天"));
    // Compares the encoded bytes: the stored date is the first 20 bytes of the longer text.
    QCOMPARE(fromUnicode(main.dateEdit()->text()), fromUnicode(longDate).left(20));
    // The same cut shown as text. Counting two bytes for each Chinese character, "2010年2月14日 "
    // takes 14 bytes and "09:05:" the other 6, which makes 20.
    QCOMPARE(main.dateEdit()->text(), QStringLiteral("2010年2月14日 09:05:"));
    QCOMPARE(main.moodCombo()->currentText(), QStringLiteral("兴奋"));
    QCOMPARE(main.weatherCombo()->currentText(), QStringLiteral("多云"));
    QCOMPARE(main.contentEdit()->toPlainText(), QStringLiteral("今天去公园。"));
    // The entry stays where it was.
    QCOMPARE(listedTitles(window), stringList({"我的一天"}));
    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"我的一天"}));
    // Opening an entry shows no further message.
    QCOMPARE(f.boxes.shown.size(), size_t(1));
}

// However the current book changes, an open window shows that book's entries.
void TestPastEntries::followsTheCurrentBook_data() {
    // Three ways to change the book: opening it through the application, or switching the book and
    // then reopening the window either by a call or by the button.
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
        // Switches the book and prepares the main window in a single call.
        f.app().openBook(1);
    } else {
        // Switches the book only; the branches below then ask for the window again.
        f.book().open(1);
        if (how == QLatin1String("loadPastEntries")) {
            f.app().openWindow(WindowKind::PastEntries, WindowMode::NonModal);
        } else {
            QTest::mouseClick(button5(f), Qt::LeftButton);
        }
    }
    // Still the same window object: asking for it again reuses it rather than creating a new one.
    QCOMPARE(f.pastEntries(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(listedTitles(window), stringList({"X"}));
    QCOMPARE(f.state().entryCountText(), Text("1"));
    QVERIFY(greeting(window).contains(QStringLiteral("《第二本》日记本中写了1篇")));
    // Reopening an existing window leaves it non-modal.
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

    // A line of the first book is chosen and its menu is up when the second book becomes
    // current: the list follows at once, and the item acts on no entry of either book.
    leftClickRow(window, 1);
    rightPressRow(window, 1);
    QVERIFY(lineItemsOffered(window));
    // The book changes while the menu is still up on a line of the old book.
    f.book().open(1);
    QCOMPARE(listedTitles(window), stringList({"X", "Y"}));
    // The chosen item belongs to a line that is now stale.
    QVERIFY(chooseFromOpenMenu(window, item));

    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"A", "B", "C"}));
    QCOMPARE(f.storedTitles(secondBook()), stringList({"X", "Y"}));
    QCOMPARE(listedTitles(window), stringList({"X", "Y"}));
    QCOMPARE(f.state().entryCountText(), Text("2"));
    // Even "打开" leaves the editor untouched.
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
    // The entry file is removed after the menu is up, so "打开" fails when it reads the file.
    QVERIFY(QFile::remove(DiaryStore(f.context()).entryFilePath(defaultBook().name)));
    QVERIFY(chooseFromOpenMenu(window, QStringLiteral("打开")));

    // Exactly one non-empty message with only an OK button. The editor keeps what it held.
    QCOMPARE(f.boxes.shown.size(), size_t(1));
    QVERIFY(!f.boxes.shown.front().isEmpty());
    QCOMPARE(f.boxes.buttonsShown.front(), MessageBoxes::Ok);
    QCOMPARE(f.main().entry(), editor);
    QVERIFY(f.fatal.calls.empty());
}

void TestPastEntries::pastEntriesButton() {
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A"}}));
    // QPointer becomes null once the window is deleted, which the QTRY_VERIFY below waits for.
    QPointer<PastEntriesWindow> window = f.pastEntries();
    QVERIFY(window->isVisible());

    // Open: only brought back and to the front, even over a new entry written behind its back.
    QVERIFY(DiaryStore(f.context()).appendEntry(defaultBook().name, entryTitled("B")));
    window->showMinimized();
    QVERIFY(window->isMinimized());
    QTest::mouseClick(button5(f), Qt::LeftButton);
    QCOMPARE(f.pastEntries(), window.data());
    QVERIFY(!window->isMinimized());
    QVERIFY(window->isVisible());
    // Bringing the open window back does not reload it, so B is still missing from its list.
    QCOMPARE(listedTitles(window), stringList({"A"}));
    QVERIFY(!QApplication::activeModalWidget());

    window->close();
    // QTRY_VERIFY keeps polling until the deferred deletion of the closed window has run.
    QTRY_VERIFY(!window);
    QVERIFY(!f.pastEntries());

    // Closed: created anew, filled, and the main window waits until it is closed again.
    bool seen = false;
    QStringList linesSeen;
    Text countSeen;
    QWidget* modalSeen = nullptr;
    PastEntriesWindow* created = nullptr;
    // The button click below returns only after the new window closes, so the checks must run in
    // this callback, once the window is visible. Closing the window at the end is what lets the
    // click return.
    whenReady(
        [&] {
            created = f.pastEntries();
            return created && created->isVisible();
        },
        [&] {
            seen = true;
            linesSeen = listedTitles(created);
            countSeen = f.state().entryCountText();
            modalSeen = QApplication::activeModalWidget();
            created->close();
        });
    QTest::mouseClick(button5(f), Qt::LeftButton);
    QVERIFY(seen);
    // The window created anew reads the store, so B now appears.
    QCOMPARE(linesSeen, stringList({"A", "B"}));
    QCOMPARE(countSeen, Text("2"));
    // The new window was the active modal widget while it was open.
    QCOMPARE(modalSeen, created);
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_VERIFY(!f.pastEntries());
}

// Six o'clock has its greeting too, not the label's bare text "标签".
void TestPastEntries::greetingAtSix() {
    ProgramFixture f;
    // At 6:30 the greeting opens with "早上好", not with the "上午好" of the first test.
    QVERIFY(f.start({.entries = {"A"}, .now = QDateTime(QDate(2010, 2, 14), QTime(6, 30))}));
    PastEntriesWindow* window = f.pastEntries();
    QVERIFY(window);
    QCOMPARE(greeting(window),
             QStringLiteral("早上好啊，小小主人！你在<《开心假期》日记本中写了1篇日记啦！"));

    // A window created anew at 6:59 greets the same way.
    f.clock.set(QDateTime(QDate(2010, 2, 14), QTime(6, 59)));
    window->close();
    QTRY_VERIFY(!f.pastEntries());
    QString seen;
    whenReady(
        [&] {
            PastEntriesWindow* w = f.pastEntries();
            return w && w->isVisible();
        },
        [&] {
            seen = greeting(f.pastEntries());
            f.pastEntries()->close();
        });
    QTest::mouseClick(button5(f), Qt::LeftButton);
    QCOMPARE(seen, QStringLiteral("早上好啊，小小主人！你在<《开心假期》日记本中写了1篇日记啦！"));
}

// Another session of the data layer changes the book while the menu is open on a line.
void TestPastEntries::staleLinesNeverReachAnotherEntry_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("removedElsewhere"); // book position; the chosen line shows 1
    for (const char* item : {"打开", "删除"}) {
        // When entry A (position 0) is removed elsewhere, B moves to position 0 while the chosen
        // line still shows position 1. In the other row it is B itself that goes.
        QTest::addRow("%s, an earlier entry went", item) << QString::fromUtf8(item) << 0;
        QTest::addRow("%s, the chosen entry went", item) << QString::fromUtf8(item) << 1;
    }
}

void TestPastEntries::staleLinesNeverReachAnotherEntry() {
    QFETCH(QString, item);
    QFETCH(int, removedElsewhere);
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A", "B", "C"}}));
    PastEntriesWindow* window = f.pastEntries();
    QVERIFY(window);
    f.main().titleEdit()->setText(QStringLiteral("正在写"));
    const DiaryEntry editor = f.main().entry();
    // "删除" is confirmed; what the editor holds is let go for the entry opened.
    f.boxes.answers = {item == QStringLiteral("打开") ? MessageBoxes::AnsweredNo
                                                      : MessageBoxes::AnsweredOk};
    const Text asked = item == QStringLiteral("打开")
                           ? gbk("刚刚写的日记还没保存呢！要先把它保存起来吗？\r\n"
                                 "点“是”保存，点“否”不要它了，点“取消”接着写。")
                           : gbk("真的要删除《B》这篇日记吗？");

    leftClickRow(window, 1);
    rightPressRow(window, 1);
    DiaryStore elsewhere(f.context());
    // A second store object deletes by key, fetched at the row's position, while the window still
    // holds the old lines.
    QCOMPARE(elsewhere.deleteEntry(defaultBook().name,
                                   entryKeys(elsewhere, defaultBook().name)[removedElsewhere]),
             EntryOutcome::Done);
    QVERIFY(chooseFromOpenMenu(window, item));

    const bool chosenWent = removedElsewhere == 1;
    if (chosenWent) {
        // Said so, nothing else touched, and the list shows the book as it is.
        std::vector<Text> said{gbk("这篇日记已经不在日记本里了。")};
        if (item == QStringLiteral("删除")) {
            said.insert(said.begin(), asked);
        }
        QCOMPARE(f.boxes.shown, said);
        QCOMPARE(f.main().entry(), editor);
        QCOMPARE(f.storedTitles(defaultBook().name), stringList({"A", "C"}));
        QCOMPARE(listedTitles(window), stringList({"A", "C"}));
    } else if (item == QStringLiteral("打开")) {
        QCOMPARE(f.boxes.shown, std::vector<Text>{asked});
        QCOMPARE(f.main().titleEdit()->text(), QStringLiteral("B"));
    } else {
        QCOMPARE(f.boxes.shown, std::vector<Text>{asked});
        // B is deleted here and A was removed elsewhere, so only C is left and the count drops to
        // 1.
        QCOMPARE(f.storedTitles(defaultBook().name), stringList({"C"}));
        QCOMPARE(listedTitles(window), stringList({"C"}));
        QCOMPARE(f.state().entryCountText(), Text("1"));
    }
    QVERIFY(f.fatal.calls.empty());
}

void TestPastEntries::searchBoxBelowTheList() {
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A"}}));
    PastEntriesWindow* window = f.pastEntries();
    // Found by object name, and it must be the same widget the window hands out as its search box.
    QLineEdit* box = window->findChild<QLineEdit*>(QStringLiteral("Text_查找"));
    QVERIFY(box);
    QCOMPARE(box, window->searchBox());
    QVERIFY(box->isVisible() && box->isEnabled());
    QVERIFY(box->text().isEmpty());
    QCOMPARE(box->placeholderText(), QStringLiteral("查找日记"));
    QCOMPARE(box->accessibleName(), QStringLiteral("查找日记"));
    // Below the list, inside the window, which grew to hold it.
    QVERIFY(box->geometry().top() >= window->list()->geometry().bottom());
    QVERIFY(window->rect().contains(box->geometry()));
    QCOMPARE(window->list()->geometry(), QRect(0, 288, 366, 110));
}

void TestPastEntries::searchFiltersTheList_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("found");
    // Matching covers title and content, ignores letter case, and finds parts of words. Matches
    // keep book order. An entry that matches in both title and content is listed once.
    QTest::newRow("a word of the content") << QStringLiteral("雪人") << stringList({"堆雪人"});
    QTest::newRow("part of a title, other case")
        << QStringLiteral("skat") << stringList({"Skating Day"});
    QTest::newRow("content, other case") << QStringLiteral("TOM") << stringList({"Skating Day"});
    QTest::newRow("one character, in book order")
        << QStringLiteral("西") << stringList({"吃西瓜", "看书"});
    QTest::newRow("title and content") << QStringLiteral("西瓜") << stringList({"吃西瓜"});
    QTest::newRow("nothing") << QStringLiteral("放风筝") << QStringList();
}

void TestPastEntries::searchFiltersTheList() {
    QFETCH(QString, query);
    QFETCH(QStringList, found);
    ProgramFixture f;
    QVERIFY(startWith(f, holiday()));
    PastEntriesWindow* window = f.pastEntries();
    const QStringList all = stringList({"堆雪人", "Skating Day", "吃西瓜", "看书"});
    QCOMPARE(listedTitles(window), all);

    search(window, query);
    QCOMPARE(listedTitles(window), found);
    // The greeting still counts the whole book.
    QCOMPARE(f.state().entryCountText(), Text("4"));
    QVERIFY(greeting(window).endsWith(QStringLiteral("写了4篇日记啦！")));

    // An empty search brings back every line, with no message along the way.
    search(window, QString());
    QCOMPARE(listedTitles(window), all);
    QVERIFY(f.boxes.shown.empty());
    QVERIFY(f.fatal.calls.empty());
}

void TestPastEntries::filteredListActsOnTheChosenEntry_data() {
    menuItems();
}

void TestPastEntries::filteredListActsOnTheChosenEntry() {
    QFETCH(QString, item);
    ProgramFixture f;
    QVERIFY(startWith(f, holiday()));
    PastEntriesWindow* window = f.pastEntries();
    search(window, QStringLiteral("西"));
    QCOMPARE(listedTitles(window), stringList({"吃西瓜", "看书"}));

    // The second line shows the fourth entry of the book.
    QVERIFY(chooseOnRow(window, 1, item));
    if (item == QStringLiteral("打开")) {
        // Opens holiday()[3], not the book's second entry.
        QCOMPARE(f.main().entry(), entryOf(holiday()[3]));
        QCOMPARE(f.storedTitles(defaultBook().name).size(), 4);
    } else {
        QCOMPARE(f.storedTitles(defaultBook().name),
                 stringList({"堆雪人", "Skating Day", "吃西瓜"}));
        // After a delete the search text stays, and the list is filtered again over the book as it
        // is now.
        QCOMPARE(window->searchBox()->text(), QStringLiteral("西"));
        QCOMPARE(listedTitles(window), stringList({"吃西瓜"}));
        QCOMPARE(f.state().entryCountText(), Text("3"));
    }
    // The editor was empty, so "打开" asks nothing; "删除" asks once, naming the entry.
    QCOMPARE(f.boxes.shown, item == QStringLiteral("打开")
                                ? std::vector<Text>{}
                                : std::vector<Text>{gbk("真的要删除《看书》这篇日记吗？")});
}

// Writing not saved yet is never replaced by an old entry without a question, and its draft
// stays while the pupil goes on writing.
void TestPastEntries::openingAsksAboutUnsavedWriting_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QStringList>("stored");
    const QStringList ab = stringList({"A", "B"});
    // Yes saves the typed entry first, so it is stored after A and B, and a second message follows
    // the question.
    QTest::newRow("save it first")
        << int(MessageBoxes::AnsweredYes) << true << ab + stringList({"正在写"});
    QTest::newRow("let it go") << int(MessageBoxes::AnsweredNo) << true << ab;
    QTest::newRow("stay with it") << int(MessageBoxes::AnsweredCancel) << false << ab;
}

void TestPastEntries::openingAsksAboutUnsavedWriting() {
    QFETCH(int, answer);
    QFETCH(bool, opened);
    QFETCH(QStringList, stored);
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A", "B"}}));
    PastEntriesWindow* window = f.pastEntries();
    // Typed key by key, so the draft is written as in real use; QTRY_COMPARE waits until it is
    // stored.
    retype(f.main().titleEdit(), QStringLiteral("正在写"));
    f.main().contentEdit()->setPlainText(QStringLiteral("还没写完"));
    const DiaryEntry typed = f.main().entry();
    QTRY_COMPARE(EntryDrafts(f.context()).draftFor(defaultBook().name), std::optional(typed));

    f.boxes.answers = {answer};
    // A double click on A asks the same question as the menu's "打开".
    doubleClick(window->list()->viewport(), rowCentre(window, 0));

    QCOMPARE(f.boxes.shown.size(), size_t(answer == MessageBoxes::AnsweredYes ? 2 : 1));
    QVERIFY(
        toUnicode(f.boxes.shown.front()).startsWith(QStringLiteral("刚刚写的日记还没保存呢！")));
    QCOMPARE(f.boxes.buttonsShown.front(), MessageBoxes::YesNoCancel);
    QCOMPARE(f.storedTitles(defaultBook().name), stored);
    QCOMPARE(f.main().titleEdit()->text(), opened ? QStringLiteral("A") : QStringLiteral("正在写"));
    if (!opened) {
        QCOMPARE(f.main().entry(), typed);
        // Waits past the draft delay with a margin, so any pending draft write has had time to
        // run. The draft must still be the typed entry.
        QTest::qWait(EntryDraft::kDelayMs + 300);
        QCOMPARE(EntryDrafts(f.context()).draftFor(defaultBook().name), std::optional(typed));
    }
    QVERIFY(f.fatal.calls.empty());
}

// "新建文件" after reading an entry that was left as it is: a new page, no question, no copy.
void TestPastEntries::newPageAfterReadingMakesNoCopy() {
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A", "B"}}));
    PastEntriesWindow* window = f.pastEntries();
    // Opens B without changing it.
    doubleClick(window->list()->viewport(), rowCentre(window, 1));
    QCOMPARE(f.main().titleEdit()->text(), QStringLiteral("B"));

    auto* newPage = f.main().findChild<QWidget*>(QStringLiteral("新建文件"));
    QVERIFY(newPage);
    QTest::mouseClick(newPage, Qt::LeftButton);

    QVERIFY(f.boxes.shown.empty());
    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"A", "B"}));
    QVERIFY(f.main().titleEdit()->text().isEmpty());
    // The link to the opened entry is dropped, so the next save is a new entry.
    QVERIFY(!f.main().openedEntry());
}

void TestPastEntries::doubleClickOpensTheEntry() {
    ProgramFixture f;
    QVERIFY(startWith(f, holiday()));
    PastEntriesWindow* window = f.pastEntries();
    search(window, QStringLiteral("skat"));
    QCOMPARE(listedTitles(window), stringList({"Skating Day"}));

    doubleClick(window->list()->viewport(), rowCentre(window, 0));
    QCOMPARE(f.main().entry(), entryOf(holiday()[1]));
    // Records the opened entry, which is what makes a later save ask about replacing it.
    QVERIFY(f.main().openedEntry());
    QVERIFY(!window->menu()->isVisible());
    QCOMPARE(f.storedTitles(defaultBook().name).size(), 4);
    QVERIFY(f.boxes.shown.empty());

    // A double click beside the lines opens nothing.
    f.main().titleEdit()->setText(QStringLiteral("正在写"));
    const DiaryEntry editor = f.main().entry();
    // A point near the bottom of the viewport, below the only line.
    doubleClick(window->list()->viewport(), QPoint(10, window->list()->viewport()->height() - 5));
    QCOMPARE(f.main().entry(), editor);
}

void TestPastEntries::refreshKeepsTheSearchAndTheSelection() {
    ProgramFixture f;
    QVERIFY(startWith(f, holiday()));
    PastEntriesWindow* window = f.pastEntries();
    search(window, QStringLiteral("西"));
    // Row 1 of the filtered list is "看书".
    leftClickRow(window, 1);
    QCOMPARE(selectedTitles(window), stringList({"看书"}));

    // "西红柿" matches the search, so it appears at the end of the list. The selection stays on "看书"
    // through the refresh.
    f.main().titleEdit()->setText(QStringLiteral("西红柿"));
    pressSave(f);
    QCOMPARE(listedTitles(window), stringList({"吃西瓜", "看书", "西红柿"}));
    QCOMPARE(selectedTitles(window), stringList({"看书"}));
    QCOMPARE(f.state().entryCountText(), Text("5"));

    // "苹果" does not match, so the lines stay the same while the count rises to 6.
    f.main().titleEdit()->setText(QStringLiteral("苹果"));
    pressSave(f);
    QCOMPARE(listedTitles(window), stringList({"吃西瓜", "看书", "西红柿"}));
    QCOMPARE(f.state().entryCountText(), Text("6"));

    // The selected entry went: the list keeps its search and selects nothing.
    QVERIFY(chooseOnRow(window, 1, QStringLiteral("删除")));
    QCOMPARE(listedTitles(window), stringList({"吃西瓜", "西红柿"}));
    QVERIFY(selectedTitles(window).isEmpty());
}

void TestPastEntries::calendarMarksTheDaysWithEntries() {
    ProgramFixture f;
    QVERIFY(startWith(f, holiday()));
    LunarCalendar* calendar = f.pastEntries()->calendar();
    QCOMPARE(calendar, f.pastEntries()->findChild<LunarCalendar*>(QStringLiteral("农历月历1")));
    calendar->setCurrentPage(2010, 2);
    QVERIFY(calendar->isMarked(QDate(2010, 2, 14)));
    QVERIFY(calendar->isMarked(QDate(2010, 2, 15)));
    // The 16th has no entry. The entry dated "明天" marks no day.
    QVERIFY(!calendar->isMarked(QDate(2010, 2, 16)));
    // The accessible name lists the marked days of the month shown; a month with none gives its
    // name alone.
    QCOMPARE(calendar->accessibleName(), QStringLiteral("2010年2月，有日记的日子：14日、15日"));
    calendar->setCurrentPage(2010, 3);
    QCOMPARE(calendar->accessibleName(), QStringLiteral("2010年3月"));

    // A new entry marks its day at once.
    f.main().dateEdit()->setText(QStringLiteral("2010年3月2日8时"));
    f.main().titleEdit()->setText(QStringLiteral("开学前"));
    pressSave(f);
    QVERIFY(calendar->isMarked(QDate(2010, 3, 2)));
    QCOMPARE(calendar->accessibleName(), QStringLiteral("2010年3月，有日记的日子：2日"));
}

void TestPastEntries::clickingADayFiltersTheList() {
    ProgramFixture f;
    QVERIFY(startWith(f, holiday()));
    PastEntriesWindow* window = f.pastEntries();
    LunarCalendar* calendar = window->calendar();
    calendar->setCurrentPage(2010, 2);
    const QStringList all = stringList({"堆雪人", "Skating Day", "吃西瓜", "看书"});

    // Clicked with the mouse, on the day's cell.
    const std::optional<QPoint> cell = dayCell(calendar, 14);
    QVERIFY(cell);
    QTest::mouseClick(calendar->findChild<QAbstractItemView*>()->viewport(), Qt::LeftButton, {},
                      *cell);
    QCOMPARE(listedTitles(window), stringList({"堆雪人", "Skating Day"}));
    // The chosen day can be read back, and the list is filtered to it.
    QCOMPARE(calendar->chosenDay(), std::optional<QDate>(QDate(2010, 2, 14)));
    // A double click on a day is one click: the day stays chosen.
    const std::optional<QPoint> cell15 = dayCell(calendar, 15);
    QVERIFY(cell15);
    QWidget* days = calendar->findChild<QAbstractItemView*>()->viewport();
    // The click chooses the 15th. If the double click counted as a second click on the same day,
    // it would undo the choice, since choosing the same day again shows all.
    QTest::mouseClick(days, Qt::LeftButton, {}, *cell15);
    QTest::mouseDClick(days, Qt::LeftButton, {}, *cell15);
    QTest::mouseRelease(days, Qt::LeftButton, {}, *cell15);
    QCOMPARE(listedTitles(window), stringList({"吃西瓜"}));

    // From the keyboard: the arrows move to a day, Space or Enter chooses it as a click does,
    // PageDown and PageUp turn the month.
    days->setFocus();
    // The clicks left the grid on the 15th, so Left moves to the 14th.
    QTest::keyClick(days, Qt::Key_Left);
    QCOMPARE(calendar->selectedDate(), QDate(2010, 2, 14));
    QTest::keyClick(days, Qt::Key_Space);
    QCOMPARE(listedTitles(window), stringList({"堆雪人", "Skating Day"}));
    // Return on the day already chosen turns the filter off again.
    QTest::keyClick(days, Qt::Key_Return);
    QCOMPARE(listedTitles(window), all);
    QTest::keyClick(days, Qt::Key_Right);
    // The keypad Enter chooses the 15th just as Return does.
    QTest::keyClick(days, Qt::Key_Enter);
    QCOMPARE(listedTitles(window), stringList({"吃西瓜"}));
    QTest::keyClick(days, Qt::Key_PageDown);
    QCOMPARE(calendar->monthShown(), 3);
    QTest::keyClick(days, Qt::Key_PageUp);
    QCOMPARE(calendar->monthShown(), 2);

    // A day without entries changes nothing.
    window->dayClicked(QDate(2010, 2, 16));
    QCOMPARE(listedTitles(window), stringList({"吃西瓜"}));
    // The same day again shows all.
    window->dayClicked(QDate(2010, 2, 15));
    QCOMPARE(listedTitles(window), all);
    QCOMPARE(calendar->chosenDay(), std::nullopt);

    // A day and a search together; emptying the box shows all again.
    window->dayClicked(QDate(2010, 2, 14));
    search(window, QStringLiteral("雪"));
    // The day and the search filter together: of the two entries on the 14th, only one matches
    // "雪".
    QCOMPARE(listedTitles(window), stringList({"堆雪人"}));
    search(window, QString());
    // Emptying the search clears the chosen day too.
    QCOMPARE(listedTitles(window), all);
    QCOMPARE(calendar->chosenDay(), std::nullopt);

    // Deleting from a day's list keeps the day.
    window->dayClicked(QDate(2010, 2, 14));
    QVERIFY(chooseOnRow(window, 0, QStringLiteral("删除")));
    QCOMPARE(listedTitles(window), stringList({"Skating Day"}));
    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"Skating Day", "吃西瓜", "看书"}));
    QCOMPARE(f.boxes.shown, std::vector<Text>{gbk("真的要删除《堆雪人》这篇日记吗？")});
}

void TestPastEntries::saveAfterOpeningAsksWhetherToReplace_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("stored");
    // Yes replaces B in its place, No appends the edited entry, Cancel stores nothing.
    QTest::addColumn<QString>("outcome"); // the message after the question; none for Cancel
    QTest::newRow("是: in its place")
        << int(MessageBoxes::AnsweredYes) << stringList({"A", "B改", "C"})
        << QStringLiteral("原来那篇日记已经换成了现在的内容！");
    QTest::newRow("否: a new entry")
        << int(MessageBoxes::AnsweredNo) << stringList({"A", "B", "C", "B改"})
        << QStringLiteral("恭喜你！写完了一篇日记！");
    QTest::newRow("取消: nothing")
        << int(MessageBoxes::AnsweredCancel) << stringList({"A", "B", "C"}) << QString();
}

void TestPastEntries::saveAfterOpeningAsksWhetherToReplace() {
    QFETCH(int, answer);
    QFETCH(QStringList, stored);
    QFETCH(QString, outcome);
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A", "B", "C"}}));
    PastEntriesWindow* window = f.pastEntries();
    // Opens B, position 1, which a later replace writes over.
    QVERIFY(chooseOnRow(window, 1, QStringLiteral("打开")));
    f.main().titleEdit()->setText(QStringLiteral("B改"));
    f.main().contentEdit()->setPlainText(QStringLiteral("改过了"));
    const DiaryEntry edited = f.main().entry();

    f.boxes.answers = {answer};
    pressSave(f);
    QCOMPARE(f.boxes.shown.front(),
             gbk("这篇日记是从往事登记里打开的。要用现在的内容替换原来那篇吗？"));
    QCOMPARE(f.boxes.buttonsShown.front(), MessageBoxes::YesNoCancel);
    // Cancel shows only the question; the other answers are followed by one message.
    QCOMPARE(f.boxes.shown.size(), outcome.isEmpty() ? size_t(1) : size_t(2));
    if (!outcome.isEmpty()) {
        QCOMPARE(toUnicode(f.boxes.shown.back()), outcome);
    }
    QCOMPARE(f.storedTitles(defaultBook().name), stored);
    QCOMPARE(listedTitles(window), stored);
    // The count follows the stored titles: 3, or 4 after No.
    QCOMPARE(f.state().entryCountText(), Text::number(stored.size()));
    if (answer == MessageBoxes::AnsweredCancel) {
        // Cancel keeps both the edits and the link to the opened entry.
        QCOMPARE(f.main().entry(), edited);
        QVERIFY(f.main().openedEntry());
    } else {
        // After Yes or No the editor is emptied and the link dropped.
        QVERIFY(f.main().titleEdit()->text().isEmpty());
        QVERIFY(!f.main().openedEntry());
    }
    if (answer == MessageBoxes::AnsweredYes) {
        // Every field is written in place at position 1.
        QCOMPARE(entryAt(DiaryStore(f.context()), defaultBook().name, 1),
                 std::optional<DiaryEntry>(edited));
    }
}

void TestPastEntries::replacingAnEntryThatWentMeanwhile() {
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A", "B", "C"}}));
    PastEntriesWindow* window = f.pastEntries();
    QVERIFY(chooseOnRow(window, 1, QStringLiteral("打开")));
    f.main().titleEdit()->setText(QStringLiteral("B改"));
    const DiaryEntry edited = f.main().entry();
    // The list still shows A, B and C, so row 1 is the B that was opened.
    QVERIFY(chooseOnRow(window, 1, QStringLiteral("删除")));
    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"A", "C"}));
    QCOMPARE(f.boxes.shown, std::vector<Text>{gbk("真的要删除《B》这篇日记吗？")});
    f.boxes.shown.clear();

    f.boxes.answers = {MessageBoxes::AnsweredYes};
    pressSave(f);
    // Yes to the replace question is followed by a message that the original is gone. Nothing is
    // stored, and the editor keeps its edits.
    QCOMPARE(f.boxes.shown.size(), size_t(2));
    QVERIFY(toUnicode(f.boxes.shown.back()).startsWith(QStringLiteral("原来那篇日记已经不在")));
    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"A", "C"}));
    QCOMPARE(f.main().entry(), edited);

    // Saved again, it is a new entry, without a question.
    f.boxes.shown.clear();
    // The link was dropped, so this save asks nothing and appends.
    pressSave(f);
    QCOMPARE(f.boxes.shown, std::vector<Text>{gbk("恭喜你！写完了一篇日记！")});
    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"A", "C", "B改"}));
}

void TestPastEntries::otherWaysForgetTheOpenedEntry_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("新建文件") << QStringLiteral("new");
    QTest::newRow("新建文件, editor emptied") << QStringLiteral("new, empty");
    QTest::newRow("a save") << QStringLiteral("save");
    QTest::newRow("import") << QStringLiteral("import");
    QTest::newRow("another book") << QStringLiteral("book");
}

void TestPastEntries::otherWaysForgetTheOpenedEntry() {
    QFETCH(QString, how);
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A", "B"}}));
    QVERIFY(addSecondBook(f, {"X"}));
    QVERIFY(chooseOnRow(f.pastEntries(), 0, QStringLiteral("打开")));
    QVERIFY(f.main().openedEntry());

    Text book = defaultBook().name;
    if (how.startsWith(QLatin1String("new"))) {
        if (how.endsWith(QLatin1String("empty"))) {
            // The user emptied all five controls of the entry opened.
            const OpenedEntry opened = *f.main().openedEntry();
            // Keeps the same link to the opened entry but with an empty entry, as if the user had
            // emptied every control.
            f.main().setOpenedEntry(DiaryEntry{}, opened);
            QVERIFY(f.main().entry().isEmpty());
        }
        auto* button = f.main().findChild<QWidget*>(QStringLiteral("新建文件"));
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (how == QLatin1String("save")) {
        // No to the replace question saves a new entry, and that also drops the link.
        f.boxes.answers = {MessageBoxes::AnsweredNo};
        pressSave(f);
    } else if (how == QLatin1String("import")) {
        // Putting an imported entry into the editor drops the link too.
        QVERIFY(f.app().showInEditor(entryTitled("导入的")));
    } else {
        f.book().open(1);
        // After switching books, the save below goes into the second book.
        book = secondBook();
    }
    // Every one of these ways has dropped the link to the opened entry.
    QVERIFY(!f.main().openedEntry());
    const QStringList before = f.storedTitles(book);

    f.boxes.shown.clear();
    f.main().titleEdit()->setText(QStringLiteral("新的"));
    pressSave(f);
    // With the link gone, the save asks no question and adds one entry to the end of the book.
    QCOMPARE(f.boxes.shown, std::vector<Text>{gbk("恭喜你！写完了一篇日记！")});
    QCOMPARE(f.storedTitles(book), before + stringList({"新的"}));
}

// Creates the application object and runs every slot of TestPastEntries.
QTEST_MAIN(TestPastEntries)
#include "tst_past_entries.moc"
