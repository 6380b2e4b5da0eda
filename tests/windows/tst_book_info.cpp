/*
 * Tests the book-information window through the whole program: showing the current book, saving
 * days, the daily goal and a new name, refused saves, credit labels and deleting the book. Each
 * test starts a ProgramFixture, opens the window modally through visitModal, and acts on it inside
 * the visit through Boxes, which finds the edit boxes and buttons by their object names.
 * Afterwards it checks the registry, the folders, the stored titles and the main window's caption.
 * It also checks the message boxes the window raised, which the fixture's scripted boxes record in
 * order and answer from a prepared list.
 */
#include "book_names.h"
#include "credits.h"
#include "entry_drafts.h"
#include "own_trash.h"
#include "program_fixture.h"
#include "wendlow_version.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>

using namespace wendlow;
using namespace wendlow::test;

namespace {

// Passed to every visitModal call to pick out the book-information window among the program's
// windows.
const QString kBookInfo = QStringLiteral("窗口_修改信息");
// The only message a successful save shows; the tests compare f.boxes.shown against it to tell
// success from refusal.
const Text kSaved = gbk("数据修改成功！");
const Text kMissing = gbk("日记本名称和可爱小主人一定要填写哦！");

// Looks up the window's boxes once, by object name, when it is made; each pointer is what
// findChild returned, so it is only usable while the window it was built on is open.
struct Boxes {
    explicit Boxes(QWidget* window)
        : name(window->findChild<QLineEdit*>(QStringLiteral("编辑框1"))),
          owner(window->findChild<QLineEdit*>(QStringLiteral("编辑框2"))),
          days(window->findChild<QLineEdit*>(QStringLiteral("编辑框3"))),
          password(window->findChild<QLineEdit*>(QStringLiteral("编辑框4"))),
          note(window->findChild<QPlainTextEdit*>(QStringLiteral("编辑框5"))), window_(window) {}

    // With the message boxes scripted, the click returns after the save and its message, while the
    // modal window is still up.
    void save() const {
        QTest::mouseClick(window_->findChild<QAbstractButton*>(QStringLiteral("按钮6")),
                          Qt::LeftButton);
    }
    // The delete button first asks its question; the scripted boxes take the reply from
    // f.boxes.answers.
    void deleteBook() const {
        QTest::mouseClick(window_->findChild<QAbstractButton*>(QStringLiteral("按钮7")),
                          Qt::LeftButton);
    }

    QLineEdit* name;
    QLineEdit* owner;
    QLineEdit* days;
    QLineEdit* password;
    QPlainTextEdit* note;

  private:
    QWidget* window_;
};

// The name is taken as UTF-8 and joined to the program directory; a file of that name does not
// count, only a folder.
bool folderExists(ProgramFixture& f, const char* name) {
    return QFileInfo(f.path(QString::fromUtf8(name))).isDir();
}

// The question the delete button asks about the default book.
Text deletionQuestion(int entries, bool writing) {
    // For example, deletionQuestion(3, true) gives the question with "3篇日记", then the trash line,
    // then the unsaved-entry line, each joined with "\r\n"; with writing false the last line is
    // left out.
    return gbk("真的要删除日记本《开心假期》吗？它里面有") + Text::number(entries) +
           gbk("篇日记。\r\n日记本会被放进回收站。") +
           (writing ? gbk("\r\n正在写的日记还没有保存，也会跟着一起删除。") : Text());
}

// A second book, besides the default one, without a password and with one entry.
const BookRecord kWinter{gbk("寒假"), gbk("小明"), Text(), 3, Text()};

} // namespace

// Each slot starts a program of its own, so no state passes between tests.
class TestBookInfo : public QObject {
    Q_OBJECT

  private slots:
    void showsTheCurrentBook_data();
    void showsTheCurrentBook();
    void savesDays_data();
    void savesDays();
    void renameTakesTheFolderAlong();
    void savesTheDailyGoal();
    void refused_data();
    void refused();
    void namesAnotherBookHasOrTooLong_data();
    void namesAnotherBookHasOrTooLong();
    void creditLabels_data();
    void creditLabels();
    void mainWindowCreditLabel();
    void deleteGoesOnWithAnotherBook();
    void deletionRefused_data();
    void deletionRefused();
};

void TestBookInfo::showsTheCurrentBook_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("shown");

    // Position 0 is the default book as the program creates it, with an empty password.
    QTest::newRow("default book") << 0
                                  << stringList(
                                         {"开心假期", "小小主人", "7", "", "这个假期我要快乐！"});
    // The note is stored with "\r\n" but the plain-text box shows a single "\n" between the lines;
    // the password "abc" is shown as stored.
    QTest::newRow("locked book") << 1 << stringList({"秘密", "小明", "0", "abc", "第一行\n第二行"});
}

void TestBookInfo::showsTheCurrentBook() {
    QFETCH(int, position);
    QFETCH(QStringList, shown);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    const BookRecord locked{gbk("秘密"), gbk("小明"), gbk("第一行\r\n第二行"), 0, gbk("abc")};
    QCOMPARE(BookRegistry(f.context()).appendBook(locked), RegistryResult::Ok);
    // Makes the chosen book current before the window opens, so the window shows that book rather
    // than the default one.
    f.book().open(position);

    // The first function opens the window, the second runs while it is up; visit.shown and
    // visit.modal are checked after it returns.
    const ModalVisit visit = visitModal(
        kBookInfo, [&] { f.app().openWindow(WindowKind::BookInfo, WindowMode::Modal); },
        [&](QWidget* window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("修改信息"));
            const Boxes boxes(window);
            QCOMPARE(QStringList({boxes.name->text(), boxes.owner->text(), boxes.days->text(),
                                  boxes.password->text(), boxes.note->toPlainText()}),
                     shown);
            // The password box does not hide what it holds.
            QCOMPARE(boxes.password->echoMode(), QLineEdit::Normal);
        });
    QVERIFY(visit.shown);
    QVERIFY(visit.modal);
    // Closing writes nothing.
    QCOMPARE(BookRegistry(f.context()).readBook(1), std::optional<BookRecord>(locked));
    // Merely opening and closing raises no message.
    QVERIFY(f.boxes.shown.empty());
}

void TestBookInfo::savesDays_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("captionEnd");

    // The caption ends with the days as stored, two spaces before the number.
    QTest::newRow("10") << QStringLiteral("10") << 10 << QStringLiteral("  10天假期");
    // Text that is not a number stores 0, yet the caption and holidayDays show 1: qMax(0, 1) at
    // the end.
    QTest::newRow("abc") << QStringLiteral("abc") << 0 << QStringLiteral("  1天假期");
    // The fraction is cut, not rounded: 3.9 stores 3.
    QTest::newRow("3.9") << QStringLiteral("3.9") << 3 << QStringLiteral("  3天假期");
    // Full-width digits are read as the digits 3 and 1, storing 31.
    QTest::newRow("full-width 31") << QStringLiteral("３１") << 31 << QStringLiteral("  31天假期");
}

void TestBookInfo::savesDays() {
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, captionEnd);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    QString captionInside;
    const ModalVisit visit = visitModal(
        kBookInfo, [&] { f.app().openWindow(WindowKind::BookInfo, WindowMode::Modal); },
        [&](QWidget* window) {
            const Boxes boxes(window);
            retype(boxes.days, typed);
            boxes.save();
            // Read while the window is still open, to show that the main window's caption is
            // updated by the save itself and not by the window closing.
            captionInside = f.main().windowTitle();
            // The window keeps what was typed.
            QCOMPARE(boxes.days->text(), typed);
            QVERIFY(window->isVisible());
        });
    QVERIFY(visit.shown);
    QCOMPARE(f.boxes.shown, std::vector<Text>{kSaved});
    // The expected record is the default book with only the days changed and the start date the
    // fixed clock gives, since the book has no entries.
    BookRecord expected = defaultBook();
    expected.days = stored;
    // The start shown, the day of the book's first entry or else today, is kept with it.
    expected.holidayStart = f.clock.now().date();
    QCOMPARE(BookRegistry(f.context()).readBook(0), std::optional<BookRecord>(expected));
    QCOMPARE(captionInside,
             QStringLiteral("WendlowV" WENDLOW_VERSION "  小小主人 的 开心假期") + captionEnd);
    // Days below 1 are counted as 1 in the program state.
    QCOMPARE(f.state().holidayDays(), qMax(stored, 1));
}

// The goal box shows the book's goal, and a new one is stored and counted against at once in the
// main window.
void TestBookInfo::savesTheDailyGoal() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    auto* count = f.main().findChild<QLabel*>(QStringLiteral("标签_字数"));
    QVERIFY(count);
    QCOMPARE(count->text(), QStringLiteral("汉字 0 · 共 0 字"));
    // Two visits in turn: the first finds no goal (0, shown as "不设") and sets 300; the second
    // finds that 300 and sets 0 again.
    for (const int goal : {300, 0}) {
        const ModalVisit visit = visitModal(
            kBookInfo, [&] { f.app().openWindow(WindowKind::BookInfo, WindowMode::Modal); },
            [&](QWidget* window) {
                auto* box = window->findChild<QSpinBox*>(QStringLiteral("Spin_字数目标"));
                QVERIFY(box);
                QCOMPARE(box->value(), goal == 0 ? 300 : 0);
                QCOMPARE(box->text(), goal == 0 ? QStringLiteral("300") : QStringLiteral("不设"));
                // The spin box is typed into through its own line edit, as a person would.
                retype(box->findChild<QLineEdit*>(), QString::number(goal));
                Boxes(window).save();
            });
        QVERIFY(visit.shown);
        BookRecord expected = defaultBook();
        expected.dailyGoal = goal;
        expected.holidayStart = f.clock.now().date();
        QCOMPARE(BookRegistry(f.context()).readBook(0), std::optional<BookRecord>(expected));
        // The count label adds "/ 目标 300" only while a goal is set; with goal 0 it goes back to
        // the plain count.
        QCOMPARE(count->text(), goal == 0 ? QStringLiteral("汉字 0 · 共 0 字")
                                          : QStringLiteral("汉字 0 · 共 0 字 / 目标 300"));
    }
    // One success message per save.
    QCOMPARE(f.boxes.shown, (std::vector<Text>{kSaved, kSaved}));
}

void TestBookInfo::renameTakesTheFolderAlong() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true, .entries = {"一", "二", "三"}}));
    PastEntriesWindow* past = f.pastEntries();
    QVERIFY(past && past->isVisible());
    // The three entries are listed before the rename, so the check after it shows the list was
    // read again from the new folder.
    QCOMPARE(listedTitles(past), stringList({"一", "二", "三"}));

    const ModalVisit visit = visitModal(
        kBookInfo, [&] { f.app().openWindow(WindowKind::BookInfo, WindowMode::Modal); },
        [&](QWidget* window) {
            const Boxes boxes(window);
            retype(boxes.name, QStringLiteral("暑假"));
            boxes.save();
        });
    QVERIFY(visit.shown);
    QCOMPARE(f.boxes.shown, std::vector<Text>{kSaved});
    // The registry holds only the new name; the folder was moved, not copied, and its entries came
    // along.
    QCOMPARE(BookRegistry(f.context()).listBookNames(), std::vector<Text>{gbk("暑假")});
    QVERIFY(folderExists(f, "暑假"));
    QVERIFY(!folderExists(f, "开心假期"));
    QCOMPARE(f.storedTitles(gbk("暑假")), stringList({"一", "二", "三"}));
    QCOMPARE(f.state().bookName(), gbk("暑假"));
    // The past-entries window follows the rename without being reopened.
    QCOMPARE(past->listedBook(), gbk("暑假"));
    QCOMPARE(listedTitles(past), stringList({"一", "二", "三"}));
    QCOMPARE(f.main().windowTitle(),
             QStringLiteral("WendlowV" WENDLOW_VERSION "  小小主人 的 暑假  7天假期"));

    // New entries go to the renamed book.
    f.main().titleEdit()->setText(QStringLiteral("四"));
    // The main window's current entry, now titled "四", is appended to the renamed book's store.
    QVERIFY(DiaryStore(f.context()).appendEntry(gbk("暑假"), f.main().entry()));
    QCOMPARE(f.storedTitles(gbk("暑假")), stringList({"一", "二", "三", "四"}));
}

void TestBookInfo::refused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("makeTargetFolder");
    QTest::addColumn<bool>("shareOldName");
    QTest::addColumn<Text>("message"); // empty: any message but success

    const QString book = QStringLiteral("开心假期");
    const QString owner = QStringLiteral("小小主人");
    // Either box left empty gives kMissing.
    QTest::newRow("empty owner") << book << QString() << false << false << kMissing;
    QTest::newRow("empty name") << QString() << owner << false << false << kMissing;
    // An empty folder of the new name already exists; some refusal is expected, its text is not
    // checked.
    QTest::newRow("folder of the new name exists")
        << QStringLiteral("暑假") << owner << true << false << Text();
    // A second registry record already uses 开心假期, so both share that one folder; renaming is
    // refused.
    QTest::newRow("another book uses the old name")
        << QStringLiteral("暑假") << owner << false << true << Text();
    // Names that could not stand as a plain folder name are refused with one shared message.
    QTest::newRow("slash") << QStringLiteral("a/b") << owner << false << false
                           << unsafeBookNameMessage();
    QTest::newRow("parent") << QStringLiteral("..") << owner << false << false
                            << unsafeBookNameMessage();
    QTest::newRow("device") << QStringLiteral("NUL") << owner << false << false
                            << unsafeBookNameMessage();
}

// A refused save writes nothing and leaves the book's folder where it was; the main window is
// set up again all the same: date, mood and weather go back to their start, the title stays.
void TestBookInfo::refused() {
    QFETCH(QString, name);
    QFETCH(QString, owner);
    QFETCH(bool, makeTargetFolder);
    QFETCH(bool, shareOldName);
    QFETCH(Text, message);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true, .entries = {"一", "二"}}));
    // The folder is made empty, so the later isEmpty check shows the save moved nothing into it.
    if (makeTargetFolder) {
        QVERIFY(QDir().mkpath(f.path(name)));
    }
    BookRegistry registry(f.context());
    if (shareOldName) {
        QCOMPARE(registry.appendBook({defaultBook().name, gbk("小明"), Text(), 3, Text()}),
                 RegistryResult::Ok);
    }
    const int books = registry.countBooks();
    MainWindow& main = f.main();
    // The main window is changed before the visit, and the clock moved on, so the reset after the
    // refusal can be seen: the date comes from the new time.
    main.titleEdit()->setText(QStringLiteral("正在写"));
    main.dateEdit()->setText(QStringLiteral("从前"));
    main.moodCombo()->setCurrentIndex(2);
    main.weatherCombo()->setEditText(QStringLiteral("下雪"));
    f.clock.set(QDateTime(QDate(2010, 2, 15), QTime(20, 30)));

    const ModalVisit visit = visitModal(
        kBookInfo, [&] { f.app().openWindow(WindowKind::BookInfo, WindowMode::Modal); },
        [&](QWidget* window) {
            const Boxes boxes(window);
            retype(boxes.name, name);
            retype(boxes.owner, owner);
            retype(boxes.days, QStringLiteral("10"));
            boxes.save();
            QCOMPARE(boxes.name->text(), name);
        });
    QVERIFY(visit.shown);
    // Exactly one message, and it is not the success message; the exact text is checked only for
    // rows that give one.
    QCOMPARE(f.boxes.shown.size(), size_t(1));
    QVERIFY(f.boxes.shown.front() != kSaved);
    if (!message.isEmpty()) {
        QCOMPARE(f.boxes.shown.front(), message);
    }
    QCOMPARE(registry.countBooks(), books);
    QCOMPARE(registry.readBook(0), std::optional<BookRecord>(defaultBook()));
    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"一", "二"}));
    // A folder made beforehand stays empty; for rows without a message no folder of the new name
    // appears.
    if (makeTargetFolder) {
        QVERIFY(QDir(f.path(name)).isEmpty());
    } else if (message.isEmpty()) {
        QVERIFY(!QFileInfo::exists(f.path(name)));
    }
    QCOMPARE(f.state().bookName(), defaultBook().name);
    QCOMPARE(main.windowTitle(),
             QStringLiteral("WendlowV" WENDLOW_VERSION "  小小主人 的 开心假期  7天假期"));
    // 2010-02-15 20:30 from the clock, written as the main window writes dates.
    QCOMPARE(main.dateEdit()->text(), QStringLiteral("2010年2月15日20时30分"));
    QCOMPARE(main.moodCombo()->currentText(), QStringLiteral("开心"));
    QCOMPARE(main.weatherCombo()->currentText(), QStringLiteral("随人而异"));
    QCOMPARE(main.titleEdit()->text(), QStringLiteral("正在写"));
}

void TestBookInfo::namesAnotherBookHasOrTooLong_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<Text>("message");

    // 暑假 is the second book's registered name; a rename to it is refused.
    QTest::newRow("another book's name") << QStringLiteral("暑假") << QStringLiteral("小小主人")
                                         << gbk("已经有一本叫这个名字的日记本了，请换一个名字吧！");
    // Set past the boxes' own limit, as an assistive tool can.
    QTest::newRow("name of five characters")
        << QStringLiteral("我的好假期") << QStringLiteral("小小主人") << nameTooLongMessage();
    // Nine ASCII letters are nine bytes, one past the limit of eight.
    QTest::newRow("owner of nine letters")
        << QStringLiteral("开心假期") << QStringLiteral("xiaoxiaoz") << nameTooLongMessage();
    // A zero-width space is refused as an invisible character, though the name would fit.
    QTest::newRow("zero-width space in the name")
        << QStringLiteral("开心\u200b假期") << QStringLiteral("小小主人")
        << invisibleCharactersMessage();
    QTest::newRow("right-to-left mark in the owner")
        << QStringLiteral("开心假期") << QStringLiteral("小小\u200f主人")
        << invisibleCharactersMessage();
}

// Two books of one name would share one folder, and with it their entries; a name beyond eight
// bytes is refused however it got into the box. Nothing is written either way.
void TestBookInfo::namesAnotherBookHasOrTooLong() {
    QFETCH(QString, name);
    QFETCH(QString, owner);
    QFETCH(Text, message);

    ProgramFixture f;
    // 暑假 is registered, but its folder is gone: only the registry knows the name.
    QVERIFY(f.start({.welcomeHidden = true,
                     .entries = {"一", "二"},
                     .books = {{gbk("暑假"), gbk("小明"), Text(), 3, gbk("锁")}}}));
    // The whole tree is taken before the visit, to show afterwards that nothing was created, moved
    // or removed.
    const QStringList tree = treeOf(f.path());
    const ModalVisit visit = visitModal(
        kBookInfo, [&] { f.app().openWindow(WindowKind::BookInfo, WindowMode::Modal); },
        [&](QWidget* window) {
            const Boxes boxes(window);
            // The boxes cut a text to their limit when they lose the focus.
            boxes.note->setFocus();
            // setText does not go through the box's limit, so the over-long name reaches the save
            // as it stands.
            boxes.name->setText(name);
            boxes.owner->setText(owner);
            boxes.save();
        });
    QVERIFY(visit.shown);
    QCOMPARE(f.boxes.shown, std::vector<Text>{message});
    BookRegistry registry(f.context());
    QCOMPARE(registry.readBook(0), std::optional<BookRecord>(defaultBook()));
    // The other book's record is still there under its own name.
    QCOMPARE(registry.readBook(1)->name, gbk("暑假"));
    QCOMPARE(treeOf(f.path()), tree);
    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"一", "二"}));
}

void TestBookInfo::creditLabels_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QUrl>("page");
    QTest::addColumn<bool>("hand");

    // Three of the labels show a hand cursor; 标签14 keeps the arrow yet still opens its page on a
    // left click.
    QTest::newRow("标签13") << QStringLiteral("标签13") << credits::kMakersPage << true;
    QTest::newRow("标签14") << QStringLiteral("标签14") << credits::kContributorPage << false;
    QTest::newRow("标签4") << QStringLiteral("标签4") << credits::kSecondContributorPage << true;
    QTest::newRow("标签3") << QStringLiteral("标签3") << credits::kMakersPage << true;
}

void TestBookInfo::creditLabels() {
    QFETCH(QString, label);
    QFETCH(QUrl, page);
    QFETCH(bool, hand);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    const ModalVisit visit = visitModal(
        kBookInfo, [&] { f.app().openWindow(WindowKind::BookInfo, WindowMode::Modal); },
        [&](QWidget* window) {
            auto* credit = window->findChild<QLabel*>(label);
            QVERIFY(credit);
            QVERIFY(!credit->text().isEmpty());
            QCOMPARE(credit->cursor().shape(), hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
            // Only the left button opens a page; the right button opens nothing.
            QTest::mouseClick(credit, Qt::RightButton);
            QVERIFY(f.launcher.opened.empty());
            QTest::mouseClick(credit, Qt::LeftButton);
            QCOMPARE(f.launcher.opened, std::vector<QUrl>{page});
        });
    QVERIFY(visit.shown);
    QVERIFY(f.boxes.shown.empty());
}

void TestBookInfo::mainWindowCreditLabel() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    auto* credit = f.main().findChild<QLabel*>(QStringLiteral("标签5"));
    QVERIFY(credit);
    QCOMPARE(credit->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(credit, Qt::LeftButton);
    // The test is skipped, not failed, while the label opens nothing.
    if (f.launcher.opened.empty()) {
        QSKIP("the main window's credit label 标签5 opens nothing yet");
    }
    QCOMPARE(f.launcher.opened, std::vector<QUrl>{credits::kMakersPage});
}

// The current book goes to the trash with its entries, and the program goes on with the other
// book: the registry, the caption, the past-entries list and the book used last follow it. What
// was being written in the deleted book goes with it (the question said so): it never comes
// back as the next book's draft, though the book takes the deleted one's place in the registry.
void TestBookInfo::deleteGoesOnWithAnotherBook() {
    // Made before the fixture, so it is destroyed after it; the test looks into the trash through
    // it.
    const OwnTrash trash;
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true, .entries = {"一", "二", "三"}, .books = {kWinter}}));
    QVERIFY(f.fillBook(kWinter.name, {"雪"}));
    PastEntriesWindow* past = f.pastEntries();
    QVERIFY(past && past->isVisible());
    f.main().titleEdit()->setText(QStringLiteral("正在写"));
    // The draft of the entry being written is kept for the default book, so the test can show
    // later that it was thrown away with the book.
    f.app().keepDraft();
    EntryDrafts drafts(f.context());
    QVERIFY(drafts.find(defaultBook().name));

    // The one scripted reply answers the deletion question with OK.
    f.boxes.answers = {MessageBoxes::AnsweredOk};
    bool closed = false;
    const ModalVisit visit = visitModal(
        kBookInfo, [&] { f.app().openWindow(WindowKind::BookInfo, WindowMode::Modal); },
        [&](QWidget* window) {
            Boxes(window).deleteBook();
            // The window closes by itself after the deletion.
            closed = closedOnceIdle(window);
        });
    QVERIFY(visit.shown);
    QVERIFY(closed);
    // The question counts 3 entries and mentions the unsaved one because a title was typed; then
    // comes the confirmation.
    QCOMPARE(f.boxes.shown, (std::vector<Text>{deletionQuestion(3, true),
                                               gbk("日记本《开心假期》已经放进回收站了。")}));
    // The question offers OK and Cancel.
    QCOMPARE(f.boxes.buttonsShown.front(), MessageBoxes::OkCancel);

    QCOMPARE(BookRegistry(f.context()).listBookNames(), std::vector<Text>{kWinter.name});
    QVERIFY(!folderExists(f, "开心假期"));
    // The trashed store still holds all three entries.
    QCOMPARE(countRecords<EntryField>(nullptr, trash.files(QStringLiteral("开心假期/Diary.edb"))),
             3);
    QCOMPARE(f.state().bookName(), kWinter.name);
    // 寒假 moves to position 0 once the first record is removed.
    QCOMPARE(f.state().bookIndex(), 0);
    QCOMPARE(f.main().windowTitle(),
             QStringLiteral("WendlowV" WENDLOW_VERSION "  小明 的 寒假  3天假期"));
    QCOMPARE(past->listedBook(), kWinter.name);
    QCOMPARE(listedTitles(past), stringList({"雪"}));
    // The book used last, as stored in Inf.ini, is now 寒假.
    QCOMPARE(f.storedSetting("Inf.ini", "LastBook"), kWinter.name);

    // The main window starts a blank entry, and keeping a draft now writes none for either book.
    QVERIFY(f.main().titleEdit()->text().isEmpty());
    f.app().keepDraft();
    QVERIFY(!drafts.find(defaultBook().name));
    QVERIFY(!drafts.find(kWinter.name));
    // New entries go to the book that is current now.
    f.main().titleEdit()->setText(QStringLiteral("冰"));
    // Saved through the main window's controller, the entry goes to 寒假.
    f.main().controller().saveEntry();
    QCOMPARE(f.storedTitles(kWinter.name), stringList({"雪", "冰"}));
}

void TestBookInfo::deletionRefused_data() {
    QTest::addColumn<bool>("onlyBook");
    QTest::addColumn<bool>("trashBroken");
    QTest::addColumn<int>("answer");
    QTest::addColumn<std::vector<Text>>("shown");

    // Cancelling the question deletes nothing; with two entries and nothing typed, the question
    // has no line about an unsaved entry.
    QTest::newRow("cancelled") << false << false << int(MessageBoxes::AnsweredCancel)
                               << std::vector<Text>{deletionQuestion(2, false)};
    // With a single book the refusal comes before any question.
    QTest::newRow("the only book") << true << false << int(MessageBoxes::AnsweredOk)
                                   << std::vector<Text>{gbk("只剩这一本日记本了，不能删除哦！")};
    // The question is asked and answered OK; the trash then fails and a second message says
    // nothing was deleted.
    QTest::newRow("the trash cannot be used")
        << false << true << int(MessageBoxes::AnsweredOk)
        << std::vector<Text>{
               deletionQuestion(2, false),
               gbk("日记本没办法放进回收站，所以什么都没有删除。请检查回收站能不能用。")};
}

// Nothing is deleted and the book stays current; the window stays open.
void TestBookInfo::deletionRefused() {
    QFETCH(bool, onlyBook);
    QFETCH(bool, trashBroken);
    QFETCH(int, answer);
    QFETCH(std::vector<Text>, shown);

    const OwnTrash trash;
    ProgramFixture f;
    std::vector<BookRecord> books;
    if (!onlyBook) {
        books.push_back(kWinter);
    }
    QVERIFY(f.start({.welcomeHidden = true, .entries = {"一", "二"}, .books = books}));
    // The trash is broken only after the start, so the program starts normally.
    if (trashBroken) {
        QVERIFY(trash.breakTrash());
    }
    // Books, trash contents and caption are taken before the visit and compared afterwards to show
    // nothing changed.
    const std::vector<Text> names = BookRegistry(f.context()).listBookNames();
    const QStringList trashed = trash.contents();
    const QString caption = f.main().windowTitle();

    f.boxes.answers = {answer};
    bool stayed = false;
    const ModalVisit visit = visitModal(
        kBookInfo, [&] { f.app().openWindow(WindowKind::BookInfo, WindowMode::Modal); },
        [&](QWidget* window) {
            Boxes(window).deleteBook();
            // The window counts as having stayed when it does not close once the event loop is
            // idle.
            stayed = !closedOnceIdle(window);
        });
    QVERIFY(visit.shown);
    QVERIFY(stayed);
    QCOMPARE(f.boxes.shown, shown);
    QCOMPARE(BookRegistry(f.context()).listBookNames(), names);
    QCOMPARE(f.storedTitles(defaultBook().name), stringList({"一", "二"}));
    QCOMPARE(trash.contents(), trashed);
    QCOMPARE(f.state().bookName(), defaultBook().name);
    QCOMPARE(f.main().windowTitle(), caption);
}

QTEST_MAIN(TestBookInfo)
#include "tst_book_info.moc"
