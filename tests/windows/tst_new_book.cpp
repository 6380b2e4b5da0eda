#include "book_names.h"
#include "program_fixture.h"
#include "wendlow_version.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>

using namespace wendlow;
using namespace wendlow::test;

namespace {

const QString kNewBook = QStringLiteral("窗口_新日记本");
const Text kCreated = gbk("恭喜你！成功拥有了一本新的日记本！点击确定翻开看看吧！");

// A book registered besides the default one, for the owner list.
BookRecord ownedBy(const char* owner) {
    return {gbk("别的"), gbk(owner), Text(), 3, Text()};
}

struct Form {
    explicit Form(QWidget* window)
        : name(window->findChild<QLineEdit*>(QStringLiteral("Text_日记本名称"))),
          days(window->findChild<QComboBox*>(QStringLiteral("组合Text_天数"))),
          owner(window->findChild<QComboBox*>(QStringLiteral("组合Text_可爱小主人"))),
          remember(window->findChild<QCheckBox*>(QStringLiteral("选择框1"))),
          password(window->findChild<QLineEdit*>(QStringLiteral("Text_开锁密码"))),
          note(window->findChild<QPlainTextEdit*>(QStringLiteral("Text_留点信息"))),
          goal(window->findChild<QSpinBox*>(QStringLiteral("Spin_字数目标"))),
          start(window->findChild<QDateEdit*>(QStringLiteral("Date_假期开始"))), window_(window) {}

    void press(const char* button) const {
        QTest::mouseClick(window_->findChild<QAbstractButton*>(QString::fromUtf8(button)),
                          Qt::LeftButton);
    }
    QStringList ownerItems() const {
        QStringList result;
        for (int i = 0; i < owner->count(); ++i) {
            result << owner->itemText(i);
        }
        return result;
    }

    QLineEdit* name;
    QComboBox* days;
    QComboBox* owner;
    QCheckBox* remember;
    QLineEdit* password;
    QPlainTextEdit* note;
    QSpinBox* goal;
    QDateEdit* start;

  private:
    QWidget* window_;
};

// What came of typing a name and an owner and pressing "填好了，创建吧！".
struct CreatePress {
    bool shown = false;  // the window came up
    bool closed = false; // and closed after the press
    QString nameAfter;   // what the name box held after it
};

CreatePress createBook(ProgramFixture& f, const QString& name, const QString& owner) {
    CreatePress press;
    const ModalVisit visit = visitModal(
        kNewBook, [&] { f.app().openWindow(WindowKind::NewBook, WindowMode::Modal); },
        [&](QWidget* window) {
            const Form form(window);
            retype(form.name, name);
            retype(form.owner->lineEdit(), owner);
            form.press("按钮_创建");
            press.nameAfter = form.name->text();
            press.closed = closedOnceIdle(window);
        });
    press.shown = visit.shown;
    return press;
}

// Every file and folder of the program directory but the settings, which closing the window
// writes.
QStringList booksAndRegistry(ProgramFixture& f) {
    QStringList tree = treeOf(f.path());
    tree.removeAll(QStringLiteral("DATEINI/Date.ini"));
    return tree;
}

QStringList programDirEntries(ProgramFixture& f) {
    return QDir(f.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

class TestNewBook : public QObject {
    Q_OBJECT

  private slots:
    void ownerList_data();
    void ownerList();
    void byteLimits_data();
    void byteLimits();
    void rememberNameBox();
    void creates_data();
    void creates();
    void afterCreationNameIsKept();
    void refused_data();
    void refused();
    void inUseIsRefused_data();
    void inUseIsRefused();
    void leftoverOfAnInterruptedCreationIsTaken();
    void longNamesAreRefused_data();
    void longNamesAreRefused();
    void closingRemembersOwner_data();
    void closingRemembersOwner();
    void clearButton();
    void pastEntriesFollowTheNewBook();
    void lookAlikeNames_data();
    void lookAlikeNames();
};

void TestNewBook::ownerList_data() {
    QTest::addColumn<std::optional<Text>>("remembered");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("shown");

    QTest::newRow("remembered 小明")
        << std::optional<Text>(gbk("小明")) << stringList({"小小主人", "小红", "小明"})
        << QStringLiteral("小小主人");
    QTest::newRow("nothing remembered")
        << std::optional<Text>() << stringList({"小小主人", "小红"}) << QString();
}

void TestNewBook::ownerList() {
    QFETCH(std::optional<Text>, remembered);
    QFETCH(QStringList, items);
    QFETCH(QString, shown);

    ProgramFixture f;
    QVERIFY(f.start(
        {.welcomeHidden = true, .books = {ownedBy("小红")}, .rememberedOwner = remembered}));
    const ModalVisit visit = visitModal(
        kNewBook, [&] { f.app().openWindow(WindowKind::NewBook, WindowMode::Modal); },
        [&](QWidget* window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("创建一本新的日记本"));
            const Form form(window);
            QCOMPARE(form.ownerItems(), items);
            QCOMPARE(form.owner->currentText(), shown);
            QCOMPARE(form.days->currentText(), QStringLiteral("7"));
            QCOMPARE(form.days->count(), 6);
            QVERIFY(form.name->text().isEmpty());
            QCOMPARE(form.password->echoMode(), QLineEdit::Password);
        });
    QVERIFY(visit.shown);
    QVERIFY(visit.modal);
}

void TestNewBook::byteLimits_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    const QString name = QStringLiteral("Text_日记本名称");
    const QString owner = QStringLiteral("组合Text_可爱小主人");
    QTest::newRow("name, five characters")
        << name << QStringLiteral("一二三四五") << QStringLiteral("一二三四");
    QTest::newRow("name, ten letters")
        << name << QStringLiteral("abcdefghij") << QStringLiteral("abcdefgh");
    QTest::newRow("name, odd bytes")
        << name << QStringLiteral("a一二三四") << QStringLiteral("a一二三");
    QTest::newRow("owner, five characters")
        << owner << QStringLiteral("一二三四五") << QStringLiteral("一二三四");
    QTest::newRow("owner, ten letters")
        << owner << QStringLiteral("abcdefghij") << QStringLiteral("abcdefgh");
}

void TestNewBook::byteLimits() {
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, kept);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    const ModalVisit visit = visitModal(
        kNewBook, [&] { f.app().openWindow(WindowKind::NewBook, WindowMode::Modal); },
        [&](QWidget* window) {
            const Form form(window);
            QLineEdit* edit = form.name;
            if (control != form.name->objectName()) {
                edit = form.owner->lineEdit();
            }
            typeText(edit, typed);
            QCOMPARE(edit->text(), kept);
        });
    QVERIFY(visit.shown);
}

void TestNewBook::rememberNameBox() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    const ModalVisit visit = visitModal(
        kNewBook, [&] { f.app().openWindow(WindowKind::NewBook, WindowMode::Modal); },
        [&](QWidget* window) {
            const Form form(window);
            QVERIFY(form.remember->isChecked());
            clickCheckBox(form.remember);
            QVERIFY(!form.remember->isChecked());
            QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("DATEINI/Date.ini"))));
            clickCheckBox(form.remember);
            QVERIFY(form.remember->isChecked());
            QCOMPARE(f.storedSetting("Date.ini", "JiLu"), gbk("真"));
            clickCheckBox(form.remember);
            QVERIFY(!form.remember->isChecked());
            QCOMPARE(f.storedSetting("Date.ini", "JiLu"), gbk("真"));
        });
    QVERIFY(visit.shown);
}

void TestNewBook::creates_data() {
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("note");
    QTest::addColumn<BookRecord>("stored");
    QTest::addColumn<QString>("goal"); // typed into the goal box; empty: left alone
    QTest::addColumn<QDate>("start");  // set in the start box; invalid: left at today

    QTest::newRow("7, nothing else")
        << QStringLiteral("7") << QString() << QString()
        << BookRecord{gbk("寒假"), gbk("小明"), Text(), 7, Text()} << QString() << QDate();
    QTest::newRow("password and two-line note")
        << QStringLiteral("30") << QStringLiteral("abc") << QStringLiteral("第一行\n第二行")
        << BookRecord{gbk("寒假"), gbk("小明"), gbk("第一行\r\n第二行"), 30, gbk("abc")}
        << QString() << QDate();
    QTest::newRow("days abc") << QStringLiteral("abc") << QString() << QString()
                              << BookRecord{gbk("寒假"), gbk("小明"), Text(), 0, Text()}
                              << QString() << QDate();
    QTest::newRow("days 3.9") << QStringLiteral("3.9") << QString() << QString()
                              << BookRecord{gbk("寒假"), gbk("小明"), Text(), 3, Text()}
                              << QString() << QDate();
    QTest::newRow("days full-width 31")
        << QStringLiteral("３１") << QString() << QString()
        << BookRecord{gbk("寒假"), gbk("小明"), Text(), 31, Text()} << QString() << QDate();
    QTest::newRow("days empty") << QString() << QString() << QString()
                                << BookRecord{gbk("寒假"), gbk("小明"), Text(), 0, Text()}
                                << QString() << QDate();
    BookRecord withGoal{gbk("寒假"), gbk("小明"), Text(), 7, Text()};
    withGoal.dailyGoal = 300;
    QTest::newRow("a daily goal of 300") << QStringLiteral("7") << QString() << QString()
                                         << withGoal << QStringLiteral("300") << QDate();
    BookRecord winter{gbk("寒假"), gbk("小明"), Text(), 31, Text()};
    winter.holidayStart = QDate(2027, 1, 20);
    QTest::newRow("a holiday from 2027-01-20") << QStringLiteral("31") << QString() << QString()
                                               << winter << QString() << QDate(2027, 1, 20);
}

void TestNewBook::creates() {
    QFETCH(QString, days);
    QFETCH(QString, password);
    QFETCH(QString, note);
    QFETCH(BookRecord, stored);
    QFETCH(QString, goal);
    QFETCH(QDate, start);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    const QString captionBefore = f.main().windowTitle();
    bool closed = false;
    const ModalVisit visit = visitModal(
        kNewBook, [&] { f.app().openWindow(WindowKind::NewBook, WindowMode::Modal); },
        [&](QWidget* window) {
            const Form form(window);
            typeText(form.name, QStringLiteral("寒假"));
            typeText(form.owner->lineEdit(), QStringLiteral("小明"));
            retype(form.days->lineEdit(), days);
            typeText(form.password, password);
            form.note->setPlainText(note);
            QCOMPARE(form.goal->value(), 0);
            if (!goal.isEmpty()) {
                retype(form.goal->findChild<QLineEdit*>(), goal);
            }
            // A new book's holiday starts today unless the pupil says otherwise.
            QCOMPARE(form.start->date(), f.clock.now().date());
            if (start.isValid()) {
                form.start->setDate(start);
            }
            form.press("按钮_创建");
            QCOMPARE(f.boxes.shown, std::vector<Text>{kCreated});
            closed = closedOnceIdle(window);
        });
    QVERIFY(visit.shown);
    QVERIFY(closed);

    BookRegistry registry(f.context());
    QCOMPARE(registry.countBooks(), 2);
    QCOMPARE(registry.readBook(0), std::optional<BookRecord>(defaultBook()));
    if (!stored.holidayStart.isValid()) {
        stored.holidayStart = f.clock.now().date();
    }
    QCOMPARE(registry.readBook(1), std::optional<BookRecord>(stored));
    QVERIFY(QFileInfo::exists(f.path(QStringLiteral("寒假/Diary.edb"))));
    QCOMPARE(DiaryStore(f.context()).countEntries(gbk("寒假")), 0);

    QCOMPARE(f.state().bookCreated, 1);
    QCOMPARE(f.state().bookIndex(), 1);
    QCOMPARE(f.state().bookName(), gbk("寒假"));
    QCOMPARE(f.state().ownerName(), gbk("小明"));
    // A book of 0 days shows as one of 1, as the main window's caption says it.
    QCOMPARE(f.state().holidayDays(), stored.days == 0 ? 1 : stored.days);
    QCOMPARE(f.state().bookPassword(), stored.password);
    // The main window names the new book at once.
    QVERIFY(f.main().windowTitle() != captionBefore);
    QCOMPARE(f.main().windowTitle(),
             QStringLiteral("WendlowV" WENDLOW_VERSION "  小明 的 寒假  %1天假期")
                 .arg(stored.days == 0 ? 1 : stored.days));
    // Closing after a creation remembers nothing.
    QVERIFY(f.storedSetting("Date.ini", "Name").isEmpty());
    QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("DATEINI/Date.ini"))));
    QVERIFY(f.fatal.calls.empty());
}

// Once a book was created in this run, no later closing of the window remembers an owner.
void TestNewBook::afterCreationNameIsKept() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true, .rememberedOwner = gbk("小东")}));
    QVERIFY(createBook(f, QStringLiteral("寒假"), QStringLiteral("小明")).closed);
    QCOMPARE(f.storedSetting("Date.ini", "Name"), gbk("小东"));

    const ModalVisit second = visitModal(
        kNewBook, [&] { f.app().openWindow(WindowKind::NewBook, WindowMode::Modal); },
        [&](QWidget* window) {
            const Form form(window);
            QCOMPARE(form.ownerItems(), stringList({"小小主人", "小明", "小东"}));
            retype(form.owner->lineEdit(), QStringLiteral("小红"));
            window->close();
        });
    QVERIFY(second.shown);
    QCOMPARE(f.storedSetting("Date.ini", "Name"), gbk("小东"));
    QCOMPARE(BookRegistry(f.context()).countBooks(), 2);
}

void TestNewBook::refused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<Text>("message");

    // Without a name or an owner the press does nothing at all.
    QTest::newRow("no owner") << QStringLiteral("寒假") << QString() << Text();
    QTest::newRow("no name") << QString() << QStringLiteral("小明") << Text();
    // A name that cannot be a folder is refused with a message.
    const QString owner = QStringLiteral("小明");
    QTest::newRow("slash") << QStringLiteral("a/b") << owner << unsafeBookNameMessage();
    QTest::newRow("parent") << QStringLiteral("..") << owner << unsafeBookNameMessage();
    QTest::newRow("device") << QStringLiteral("CON") << owner << unsafeBookNameMessage();
    QTest::newRow("leading blank") << QStringLiteral(" 寒假") << owner << unsafeBookNameMessage();
    QTest::newRow("settings folder")
        << QStringLiteral("DATEINI") << owner << unsafeBookNameMessage();
}

// A refused book writes nothing, and the window stays with what was typed.
void TestNewBook::refused() {
    QFETCH(QString, name);
    QFETCH(QString, owner);
    QFETCH(Text, message);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    const QStringList before = programDirEntries(f);
    const CreatePress press = createBook(f, name, owner);
    QVERIFY(press.shown);
    QVERIFY(!press.closed);
    QCOMPARE(press.nameAfter, name);
    QCOMPARE(f.boxes.shown, message.isEmpty() ? std::vector<Text>{} : std::vector<Text>{message});
    QCOMPARE(BookRegistry(f.context()).countBooks(), 1);
    QCOMPARE(programDirEntries(f), before);
    QCOMPARE(f.state().bookCreated, 0);
    QCOMPARE(f.state().bookIndex(), 0);
}

void TestNewBook::inUseIsRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<Text>("message");

    const Text nameInUse = gbk("已经有一本叫这个名字的日记本了，请换一个名字吧！");
    const Text folderInUse = gbk("已经有一个叫这个名字的日记本文件夹了，请换一个名字吧！");
    QTest::newRow("the default book's name")
        << QStringLiteral("开心假期") << QStringLiteral("book") << nameInUse;
    QTest::newRow("a locked book's name")
        << QStringLiteral("秘密") << QStringLiteral("locked") << nameInUse;
    QTest::newRow("a folder with entries and no book")
        << QStringLiteral("旧本子") << QStringLiteral("folder with entries") << folderInUse;
    QTest::newRow("a folder that is no book's")
        << QStringLiteral("杂物") << QStringLiteral("other folder") << folderInUse;
}

// A second book of a name in use would share the first one's entries, locked or not: it is
// refused, the window keeps what was typed, and nothing is written.
void TestNewBook::inUseIsRefused() {
    QFETCH(QString, name);
    QFETCH(QString, taken);
    QFETCH(Text, message);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    QVERIFY(f.fillBook(defaultBook().name, {"一", "二"}));
    const Text book = fromUnicode(name);
    if (taken == QLatin1String("locked")) {
        QCOMPARE(BookRegistry(f.context()).appendBook({book, gbk("小红"), Text(), 7, gbk("锁")}),
                 RegistryResult::Ok);
        QVERIFY(f.fillBook(book, {"不给别人看"}));
    } else if (taken == QLatin1String("folder with entries")) {
        QVERIFY(f.fillBook(book, {"旧的"}));
    } else if (taken == QLatin1String("other folder")) {
        QVERIFY(QDir().mkpath(f.path(name)));
        QVERIFY(writeFile(f.path(name + QStringLiteral("/清单.txt")), "x"));
    }
    const std::vector<Text> namesBefore = BookRegistry(f.context()).listBookNames();
    const QStringList treeBefore = booksAndRegistry(f);

    const CreatePress press = createBook(f, name, QStringLiteral("小明"));
    QVERIFY(press.shown);
    QVERIFY(!press.closed);
    QCOMPARE(press.nameAfter, name);
    QCOMPARE(f.boxes.shown, std::vector<Text>{message});
    QCOMPARE(BookRegistry(f.context()).listBookNames(), namesBefore);
    QCOMPARE(booksAndRegistry(f), treeBefore);
    QCOMPARE(f.state().bookIndex(), 0);
    QCOMPARE(f.state().bookCreated, 0);
}

// A creation that a kill cut short leaves a folder with an empty entry file and temporary
// files; that name can be given again.
void TestNewBook::leftoverOfAnInterruptedCreationIsTaken() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    const Text book = gbk("寒假");
    QVERIFY(DiaryStore(f.context()).createBookFiles(book));
    const QString leftover = f.path(QStringLiteral("寒假/Diary.edb.new-0123abcd"));
    QVERIFY(writeFile(leftover, "half"));

    QVERIFY(createBook(f, QStringLiteral("寒假"), QStringLiteral("小明")).closed);
    QCOMPARE(f.boxes.shown, std::vector<Text>{kCreated});
    QCOMPARE(BookRegistry(f.context()).listBookNames(),
             (std::vector<Text>{defaultBook().name, book}));
    QCOMPARE(f.state().bookName(), book);
    QVERIFY(DiaryStore(f.context()).appendEntry(book, entryTitled("第一篇")));
}

void TestNewBook::longNamesAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("owner");

    // Set past the boxes' own limit, as pasting or an assistive tool can.
    QTest::newRow("name of five characters")
        << QStringLiteral("寒假快乐呀") << QStringLiteral("小明");
    QTest::newRow("name of nine letters") << QStringLiteral("holidays1") << QStringLiteral("小明");
    QTest::newRow("owner of five characters")
        << QStringLiteral("寒假") << QStringLiteral("欧阳小明明");
}

// The 8-byte limits hold whatever way the text got into the boxes; a longer name would be a
// folder the registry cannot name.
void TestNewBook::longNamesAreRefused() {
    QFETCH(QString, name);
    QFETCH(QString, owner);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    const QStringList treeBefore = booksAndRegistry(f);
    const ModalVisit visit = visitModal(
        kNewBook, [&] { f.app().openWindow(WindowKind::NewBook, WindowMode::Modal); },
        [&](QWidget* window) {
            const Form form(window);
            // The boxes cut a text to their limit when they lose the focus; an assistive tool
            // sets it without ever giving them the focus.
            form.note->setFocus();
            form.name->setText(name);
            form.owner->setEditText(owner);
            QCOMPARE(form.name->text(), name);
            form.press("按钮_创建");
            QVERIFY(!closedOnceIdle(window));
        });
    QVERIFY(visit.shown);
    QCOMPARE(f.boxes.shown, std::vector<Text>{nameTooLongMessage()});
    QCOMPARE(BookRegistry(f.context()).countBooks(), 1);
    QCOMPARE(booksAndRegistry(f), treeBefore);
}

void TestNewBook::closingRemembersOwner_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("owner");

    QTest::newRow("close box, 小明") << 0 << QStringLiteral("小明");
    QTest::newRow("Esc, 小明") << 1 << QStringLiteral("小明");
    QTest::newRow("下次再创建吧！, 小明") << 2 << QStringLiteral("小明");
    QTest::newRow("close box, empty") << 0 << QString();
}

void TestNewBook::closingRemembersOwner() {
    QFETCH(int, how);
    QFETCH(QString, owner);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true, .rememberedOwner = gbk("小东")}));
    bool closed = false;
    const ModalVisit visit = visitModal(
        kNewBook, [&] { f.app().openWindow(WindowKind::NewBook, WindowMode::Modal); },
        [&](QWidget* window) {
            const Form form(window);
            retype(form.owner->lineEdit(), owner);
            typeText(form.name, QStringLiteral("寒假"));
            switch (how) {
            case 0:
                window->close();
                break;
            case 1:
                // Pressed while typing the owner.
                QTest::keyClick(form.owner->lineEdit(), Qt::Key_Escape);
                break;
            default:
                form.press("按钮_退出");
                break;
            }
            closed = closedOnceIdle(window);
        });
    QVERIFY(visit.shown);
    QVERIFY(closed);
    QCOMPARE(f.storedSetting("Date.ini", "Name"), fromUnicode(owner));
    QCOMPARE(BookRegistry(f.context()).countBooks(), 1);
    QVERIFY(f.boxes.shown.empty());
    QVERIFY(f.main().isVisible());

    // The next opening offers the remembered name, or nothing new for an empty one.
    const ModalVisit again = visitModal(
        kNewBook, [&] { f.app().openWindow(WindowKind::NewBook, WindowMode::Modal); },
        [&](QWidget* window) {
            const Form form(window);
            QStringList expected = stringList({"小小主人"});
            if (!owner.isEmpty()) {
                expected << owner;
            }
            QCOMPARE(form.ownerItems(), expected);
        });
    QVERIFY(again.shown);
}

void TestNewBook::clearButton() {
    ProgramFixture f;
    QVERIFY(f.start(
        {.welcomeHidden = true, .books = {ownedBy("小红")}, .rememberedOwner = gbk("小明")}));
    const ModalVisit visit = visitModal(
        kNewBook, [&] { f.app().openWindow(WindowKind::NewBook, WindowMode::Modal); },
        [&](QWidget* window) {
            const Form form(window);
            typeText(form.name, QStringLiteral("寒假"));
            retype(form.days->lineEdit(), QStringLiteral("30"));
            form.owner->setCurrentIndex(1);
            typeText(form.password, QStringLiteral("abc"));
            form.note->setPlainText(QStringLiteral("留言"));
            clickCheckBox(form.remember);
            QVERIFY(!form.remember->isChecked());

            f.boxes.answers.push_back(MessageBoxes::AnsweredCancel);
            form.press("按钮_清空");
            QCOMPARE(
                f.boxes.shown,
                std::vector<Text>{gbk("你还有一些内容没保存(关闭程序时默认保存),确定要清空吗？")});
            QCOMPARE(f.boxes.buttonsShown,
                     std::vector<MessageBoxes::Buttons>{MessageBoxes::OkCancel});
            QCOMPARE(form.name->text(), QStringLiteral("寒假"));
            QCOMPARE(form.days->currentText(), QStringLiteral("30"));
            QCOMPARE(form.owner->currentText(), QStringLiteral("小红"));
            QCOMPARE(form.password->text(), QStringLiteral("abc"));
            QCOMPARE(form.note->toPlainText(), QStringLiteral("留言"));

            f.boxes.answers.push_back(MessageBoxes::AnsweredOk);
            form.press("按钮_清空");
            QCOMPARE(f.boxes.shown.size(), size_t(2));
            QVERIFY(form.name->text().isEmpty());
            QVERIFY(form.days->currentText().isEmpty());
            QVERIFY(form.owner->currentText().isEmpty());
            QVERIFY(form.password->text().isEmpty());
            QVERIFY(form.note->toPlainText().isEmpty());
            QCOMPARE(form.days->count(), 6);
            QCOMPARE(form.ownerItems(), stringList({"小小主人", "小红", "小明"}));
            QVERIFY(!form.remember->isChecked());
            QVERIFY(window->isVisible());
        });
    QVERIFY(visit.shown);
}

// An open past-entries window lists the new book, not the one it was filled from.
void TestNewBook::pastEntriesFollowTheNewBook() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    QVERIFY(f.fillBook(defaultBook().name, {"一", "二"}));
    f.pastEntries()->refreshPastEntries();
    PastEntriesWindow* past = f.pastEntries();
    QVERIFY(past && past->isVisible());
    QCOMPARE(past->model()->rowCount(), 2);

    QVERIFY(createBook(f, QStringLiteral("寒假"), QStringLiteral("小明")).closed);
    QCOMPARE(f.state().bookName(), gbk("寒假"));
    QCOMPARE(f.pastEntries(), past);
    QCOMPARE(past->listedBook(), gbk("寒假"));
    QCOMPARE(past->model()->rowCount(), 0);
    QCOMPARE(f.state().entryCountText(), Text("0"));
}

void TestNewBook::lookAlikeNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("cafeRegistered"); // a book "café", typed composed, is there already
    QTest::addColumn<Text>("message");

    const QString cafe = QStringLiteral("cafe\u0301"); // e and a combining acute accent
    const QString owner = QStringLiteral("小明");
    QTest::newRow("decomposed é is stored composed") << cafe << owner << false << kCreated;
    QTest::newRow("decomposed owner is stored composed")
        << QStringLiteral("寒假") << QStringLiteral("Zoe\u0308") << false << kCreated;
    QTest::newRow("the decomposed form of a book's name")
        << cafe << owner << true << gbk("已经有一本叫这个名字的日记本了，请换一个名字吧！");
    QTest::newRow("zero-width space")
        << QStringLiteral("寒\u200b假") << owner << false << invisibleCharactersMessage();
    QTest::newRow("zero-width joiner")
        << QStringLiteral("寒假\u200d") << owner << false << invisibleCharactersMessage();
    QTest::newRow("right-to-left override in the owner")
        << QStringLiteral("寒假") << QStringLiteral("\u202e小明") << false
        << invisibleCharactersMessage();
    QTest::newRow("soft hyphen") << QStringLiteral("寒\u00ad假") << owner << false
                                 << invisibleCharactersMessage();
}

// A name that only looks like another one is the same name: typed decomposed, it is stored
// composed, in the registry and as the folder's name, and taken when its composed form is. A name
// with a character that shows as nothing is refused, and nothing is written.
void TestNewBook::lookAlikeNames() {
    QFETCH(QString, name);
    QFETCH(QString, owner);
    QFETCH(bool, cafeRegistered);
    QFETCH(Text, message);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    if (cafeRegistered) {
        QVERIFY(createBook(f, QStringLiteral("caf\u00e9"), owner).closed);
        f.boxes.shown.clear();
    }
    const std::vector<Text> namesBefore = BookRegistry(f.context()).listBookNames();
    const QStringList entriesBefore = programDirEntries(f);

    const CreatePress press = createBook(f, name, owner);
    QVERIFY(press.shown);
    QCOMPARE(f.boxes.shown, std::vector<Text>{message});
    const QString storedName = name.normalized(QString::NormalizationForm_C);
    if (message != kCreated) {
        QVERIFY(!press.closed);
        QCOMPARE(press.nameAfter, name);
        QCOMPARE(BookRegistry(f.context()).listBookNames(), namesBefore);
        QCOMPARE(programDirEntries(f), entriesBefore);
        return;
    }
    QVERIFY(press.closed);
    const std::optional<BookRecord> stored = BookRegistry(f.context()).readBook(1);
    QVERIFY(stored);
    QCOMPARE(stored->name, fromUnicode(storedName));
    QCOMPARE(stored->owner, fromUnicode(owner.normalized(QString::NormalizationForm_C)));
    QVERIFY(QFileInfo(f.path(storedName)).isDir());
    QCOMPARE(f.state().bookName(), fromUnicode(storedName));
}

QTEST_MAIN(TestNewBook)
#include "tst_new_book.moc"
