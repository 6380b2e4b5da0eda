/*
 * Exercises the modal book-chooser window through a ProgramFixture and checks what choosing a book
 * does to program state, the main window caption, the past-entries window and the message boxes.
 * Each test starts a fixture with extra books and opens the chooser through visitModal. It acts
 * inside the callback while the chooser is modal, then checks the results after the call returns.
 * The helpers find the chooser's widgets by object name, click list rows with the mouse and press
 * the open button.
 */
#include "program_fixture.h"
#include "simple_combo.h"
#include "wendlow_version.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

using namespace wendlow;
using namespace wendlow::test;

namespace {

const QString kOpenBook = QStringLiteral("窗口_选择日记本");
// Expected message box text after any successful open; tests compare it against everything
// recorded in f.boxes.shown.
const Text kOpened = gbk("成功开启日记本，点击确定浏览吧！");

// The remark text is fixed. An empty password is the default, which is how these tests make an
// unlocked book.
BookRecord book(const char* name, const char* owner, qint32 days, const char* password = "") {
    return {gbk(name), gbk(owner), gbk("备注"), days, gbk(password)};
}

// The first arg call fills %1 and %2 with owner and name, and the second fills %3 with days, so
// caption(owner, name, 64) ends with "64天假期".
QString caption(const char* owner, const char* name, int days) {
    return QStringLiteral("WendlowV" WENDLOW_VERSION "  %1 的 %2  %3天假期")
        .arg(QString::fromUtf8(owner), QString::fromUtf8(name))
        .arg(days);
}

SimpleCombo* books(QWidget* window) {
    return window->findChild<SimpleCombo*>(QStringLiteral("组合Text_日记名称集"));
}

QLineEdit* passwordBox(QWidget* window) {
    return window->findChild<QLineEdit*>(QStringLiteral("Text_新开锁密码"));
}

// Entries come back in list order, so index i here is the same row that choose and currentIndex
// use.
QStringList items(SimpleCombo* combo) {
    QStringList result;
    for (int i = 0; i < combo->list()->count(); ++i) {
        result << combo->list()->item(i)->text();
    }
    return result;
}

// Chooses a book in the always-shown list with the mouse.
void choose(QWidget* window, int row) {
    QListWidget* list = books(window)->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

// Button named 图形按钮1 acts as the open button; leavingChangesNothing uses 图形按钮2 to leave.
void pressOpen(QWidget* window) {
    QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("图形按钮1")),
                      Qt::LeftButton);
}

} // namespace

class TestOpenBook : public QObject {
    Q_OBJECT

  private slots:
    void choosesByPosition_data();
    void choosesByPosition();
    void lockedBook_data();
    void lockedBook();
    void unlockedBookIgnoresTheBox_data();
    void unlockedBookIgnoresTheBox();
    void pastEntriesFollowTheOpenedBook();
    void leavingChangesNothing_data();
    void leavingChangesNothing();
};

void TestOpenBook::choosesByPosition_data() {
    QTest::addColumn<std::vector<BookRecord>>("more");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("title");

    // The expected names always begin with the default book, so the added books sit at rows 1 to
    // n.
    QTest::newRow("third of three")
        << std::vector<BookRecord>{book("寒假", "小明", 31), book("暑假", "小红", 64)}
        << stringList({"开心假期", "寒假", "暑假"}) << 2 << caption("小红", "暑假", 64);
    // Two books share a name here. The distinct owner and days in the caption prove the choice
    // follows position, not name.
    QTest::newRow("second of two with one name")
        << std::vector<BookRecord>{book("寒假", "小明", 31), book("寒假", "小红", 3)}
        << stringList({"开心假期", "寒假", "寒假"}) << 2 << caption("小红", "寒假", 3);
    QTest::newRow("first of the same name")
        << std::vector<BookRecord>{book("寒假", "小明", 31), book("寒假", "小红", 3)}
        << stringList({"开心假期", "寒假", "寒假"}) << 1 << caption("小明", "寒假", 31);
    // A book with 0 days is expected to show 1 day in the caption.
    QTest::newRow("days 0 shown as 1")
        << std::vector<BookRecord>{book("零天", "小明", 0)} << stringList({"开心假期", "零天"}) << 1
        << caption("小明", "零天", 1);
}

void TestOpenBook::choosesByPosition() {
    QFETCH(std::vector<BookRecord>, more);
    QFETCH(QStringList, names);
    QFETCH(int, row);
    QFETCH(QString, title);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true, .books = more}));
    // Leaves an unsaved entry in the main window so the test can check what opening another book
    // keeps and what it resets.
    f.main().titleEdit()->setText(QStringLiteral("正在写"));
    f.main().contentEdit()->setPlainText(QStringLiteral("没写完"));
    f.main().moodCombo()->setEditText(QStringLiteral("兴奋"));

    // The returned visit records whether the chooser appeared and whether it was modal.
    const ModalVisit visit = visitModal(
        kOpenBook, [&] { f.app().openWindow(WindowKind::OpenBook, WindowMode::Modal); },
        [&](QWidget* window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("选择一本日记本翻翻看"));
            QCOMPARE(items(books(window)), names);
            // Whatever book is current, the chooser opens on row 0 with an empty password box.
            QCOMPARE(books(window)->currentIndex(), 0);
            QCOMPARE(books(window)->text(), QStringLiteral("开心假期"));
            QVERIFY(passwordBox(window)->text().isEmpty());
            choose(window, row);
            QCOMPARE(books(window)->currentIndex(), row);
            QCOMPARE(books(window)->text(), names[row]);
            pressOpen(window);
        });
    QVERIFY(visit.shown);
    QVERIFY(visit.modal);
    // Exactly one message box is expected, and it is the success message.
    QCOMPARE(f.boxes.shown, std::vector<Text>{kOpened});
    QCOMPARE(f.state().bookIndex(), row);
    QVERIFY(!visibleWindow(kOpenBook));
    QCOMPARE(f.main().windowTitle(), title);
    // State keeps the name in encoded form, so the list text is converted with fromUnicode before
    // comparing.
    QCOMPARE(f.state().bookName(), fromUnicode(names[row]));
    // The entry being written stays; its mood is reset.
    QCOMPARE(f.main().titleEdit()->text(), QStringLiteral("正在写"));
    QCOMPARE(f.main().contentEdit()->toPlainText(), QStringLiteral("没写完"));
    QCOMPARE(f.main().moodCombo()->currentText(), QStringLiteral("开心"));
    QVERIFY(f.fatal.calls.empty());
}

// An empty box gets its own message that names the book. Every other wrong text gets the same
// message, and those cases show the match is exact: case counts, a trailing blank counts and a
// prefix fails.
void TestOpenBook::lockedBook_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Text>("message");
    QTest::addColumn<bool>("opens");

    QTest::newRow("empty box") << QString() << gbk("你好像忘了输入 秘密 的开锁密码，赶快输入吧！")
                               << false;
    QTest::newRow("other case") << QStringLiteral("ABC")
                                << gbk("你输入了错误密码，请再修改正确密码！") << false;
    QTest::newRow("trailing blank")
        << QStringLiteral("abc ") << gbk("你输入了错误密码，请再修改正确密码！") << false;
    QTest::newRow("prefix") << QStringLiteral("ab") << gbk("你输入了错误密码，请再修改正确密码！")
                            << false;
    QTest::newRow("right") << QStringLiteral("abc") << kOpened << true;
}

void TestOpenBook::lockedBook() {
    QFETCH(QString, typed);
    QFETCH(Text, message);
    QFETCH(bool, opens);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true, .books = {book("秘密", "小明", 10, "abc")}}));
    const QString before = f.main().windowTitle();

    bool stayedOpen = false;
    const ModalVisit visit = visitModal(
        kOpenBook, [&] { f.app().openWindow(WindowKind::OpenBook, WindowMode::Modal); },
        [&](QWidget* window) {
            choose(window, 1);
            QLineEdit* password = passwordBox(window);
            // Normal echo mode means the typed password is shown in plain text.
            QCOMPARE(password->echoMode(), QLineEdit::Normal);
            QTest::keyClicks(password, typed);
            // Moves focus away first, so the later focus check proves the chooser puts focus back
            // on the empty password box.
            if (typed.isEmpty()) {
                books(window)->editLine()->setFocus();
            }
            pressOpen(window);
            QCOMPARE(f.boxes.shown, std::vector<Text>{message});
            if (!opens) {
                // A false result means the chooser is still open once events are processed. A
                // rejected password keeps the window and its typed text.
                stayedOpen = !closedOnceIdle(window);
                QVERIFY(stayedOpen);
                QCOMPARE(password->text(), typed);
                if (typed.isEmpty()) {
                    QCOMPARE(window->focusWidget(), password);
                }
            }
        });
    QVERIFY(visit.shown);
    QCOMPARE(stayedOpen, !opens);
    // After a failure the state stays on the default book and the caption keeps its old value.
    QCOMPARE(f.state().bookIndex(), opens ? 1 : 0);
    QCOMPARE(f.main().windowTitle(), opens ? caption("小明", "秘密", 10) : before);
}

void TestOpenBook::unlockedBookIgnoresTheBox_data() {
    QTest::addColumn<QString>("typed");

    QTest::newRow("empty box") << QString();
    QTest::newRow("any text") << QStringLiteral("随便写写");
}

void TestOpenBook::unlockedBookIgnoresTheBox() {
    QFETCH(QString, typed);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true, .books = {book("秘密", "小明", 10, "abc")}}));
    // Makes the locked book current first, so that opening the default book at row 0, which the
    // chooser starts on, is a real change.
    f.app().openBook(1);
    QCOMPARE(f.main().windowTitle(), caption("小明", "秘密", 10));

    const ModalVisit visit = visitModal(
        kOpenBook, [&] { f.app().openWindow(WindowKind::OpenBook, WindowMode::Modal); },
        [&](QWidget* window) {
            passwordBox(window)->setText(typed);
            pressOpen(window);
        });
    QVERIFY(visit.shown);
    QCOMPARE(f.boxes.shown, std::vector<Text>{kOpened});
    QCOMPARE(f.state().bookIndex(), 0);
    QCOMPARE(f.main().windowTitle(), caption("小小主人", "开心假期", 7));
}

void TestOpenBook::pastEntriesFollowTheOpenedBook() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true, .books = {book("寒假", "小明", 31)}}));
    // Gives each book its own entries, so the past-entries list shows which book it follows.
    QVERIFY(f.fillBook(defaultBook().name, {"一", "二"}));
    QVERIFY(f.fillBook(gbk("寒假"), {"三"}));
    f.pastEntries()->refreshPastEntries();
    PastEntriesWindow* past = f.pastEntries();
    QVERIFY(past && past->isVisible());
    QCOMPARE(listedTitles(past), stringList({"一", "二"}));

    const ModalVisit visit = visitModal(
        kOpenBook, [&] { f.app().openWindow(WindowKind::OpenBook, WindowMode::Modal); },
        [&](QWidget* window) {
            choose(window, 1);
            pressOpen(window);
        });
    QVERIFY(visit.shown);
    QCOMPARE(f.state().bookIndex(), 1);
    // The same past-entries window object stays open and is refilled from the newly opened book;
    // the entry count text changes with it.
    QCOMPARE(f.pastEntries(), past);
    QVERIFY(past->isVisible());
    QCOMPARE(listedTitles(past), stringList({"三"}));
    QCOMPARE(past->listedBook(), gbk("寒假"));
    QCOMPARE(f.state().entryCountText(), Text("1"));
}

void TestOpenBook::leavingChangesNothing_data() {
    // Selects how the chooser is left: 0 is the leave button, 1 is Escape and 2 is closing the
    // window.
    QTest::addColumn<int>("how");

    QTest::newRow("我要退出！") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("close box") << 2;
}

void TestOpenBook::leavingChangesNothing() {
    QFETCH(int, how);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true, .books = {book("寒假", "小明", 31)}}));
    const QString before = f.main().windowTitle();
    bool closed = false;
    const ModalVisit visit = visitModal(
        kOpenBook, [&] { f.app().openWindow(WindowKind::OpenBook, WindowMode::Modal); },
        [&](QWidget* window) {
            choose(window, 1);
            passwordBox(window)->setText(QStringLiteral("abc"));
            switch (how) {
            case 0:
                QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("图形按钮2")),
                                  Qt::LeftButton);
                break;
            case 1:
                // Pressed while typing the password.
                QTest::keyClick(passwordBox(window), Qt::Key_Escape);
                break;
            default:
                window->close();
                break;
            }
            // Checked inside the callback while the window object is still reachable.
            closed = closedOnceIdle(window);
        });
    QVERIFY(visit.shown);
    QVERIFY(closed);
    QVERIFY(f.boxes.shown.empty());
    QCOMPARE(f.state().bookIndex(), 0);
    QCOMPARE(f.main().windowTitle(), before);

    // The next opening starts afresh.
    const ModalVisit again = visitModal(
        kOpenBook, [&] { f.app().openWindow(WindowKind::OpenBook, WindowMode::Modal); },
        [&](QWidget* window) {
            QCOMPARE(books(window)->currentIndex(), 0);
            QCOMPARE(books(window)->count(), 2);
            QVERIFY(passwordBox(window)->text().isEmpty());
        });
    QVERIFY(again.shown);
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestOpenBook)
#include "tst_open_book.moc"
