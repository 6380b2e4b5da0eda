// What "新建文件" and "保存文件" do with the entry on screen, with a plain editor in place of the
// main window: what is stored, what is said, and what stays on screen.

#include "entry_controller.h"

#include "book_contents.h"
#include "book_shelf.h"
#include "program_dir.h"
#include "toolkit_seams.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;

Q_DECLARE_METATYPE(wendlow::Text)

namespace {

DiaryEntry entryTitled(const char* title) {
    return {gbk(title), gbk("2010年2月1日"), gbk("开心"), gbk("晴朗"), gbk("内容")};
}

// The editor: what it shows, and how often it was cleared.
class PlainEditor final : public EntryEditor {
  public:
    DiaryEntry entry() const override { return shown; }
    void clear() override {
        shown.title.clear();
        shown.content.clear();
        ++clears;
    }
    DiaryEntry shown = entryTitled("新");
    int clears = 0;
};

// The default book holding A and B, open, with the controller over a plain editor.
struct Editing {
    Editing() {
        BookRegistry(dir.context()).ensureRegistry();
        DiaryStore store(dir.context());
        store.appendEntry(defaultBook().name, entryTitled("A"));
        store.appendEntry(defaultBook().name, entryTitled("B"));
        book.open(0);
        keys = entryKeys(store, defaultBook().name);
    }
    QStringList stored() const {
        QStringList titles;
        for (const Text& title : entryTitles(DiaryStore(dir.context()), defaultBook().name)) {
            titles << toUnicode(title);
        }
        return titles;
    }

    ProgramDir dir;
    BookSession book{dir.context()};
    ScriptedMessageBoxes boxes;
    PlainEditor editor;
    EntryController controller{book, boxes, editor};
    std::vector<RecordKey> keys;
};

const Text kSaved = gbk("恭喜你！写完了一篇日记！");
const Text kNotWritten = gbk("对不起！日记无法写入数据库！");
const Text kReplaceQuestion = gbk("这篇日记是从往事登记里打开的。要用现在的内容替换原来那篇吗？");
const Text kReplaced = gbk("原来那篇日记已经换成了现在的内容！");
const Text kGone = gbk("原来那篇日记已经不在日记本里了，没有替换。再按一次“保存文件”"
                       "就可以把它存成一篇新的日记。");
const Text kNothingToSave = gbk("这一页还什么都没写呢，没有要保存的日记哦！");
const Text kAskFirst = gbk("刚刚写的日记还没保存呢！点击确定保存");
const Text kLeaveQuestion = gbk("刚刚写的日记还没保存呢！要先把它保存起来吗？\r\n"
                                "点“是”保存，点“否”不要它了，点“取消”接着写。");

} // namespace

class TestEntryController : public QObject {
    Q_OBJECT

  private slots:
    void save_data();
    void save();
    void newEntry_data();
    void newEntry();
    void leavingUnsavedWriting_data();
    void leavingUnsavedWriting();
    void anotherBookForgetsTheOpenedEntry();
    void damagedBookSaysWhy();
};

void TestEntryController::save_data() {
    QTest::addColumn<bool>("openedFromB");
    QTest::addColumn<QString>("before"); // what happens to the book or the editor first
    QTest::addColumn<int>("answer");     // to the question whether to replace
    QTest::addColumn<std::vector<Text>>("said");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<bool>("stillOpened");

    const QStringList ab{QStringLiteral("A"), QStringLiteral("B")};
    const QStringList added = ab + QStringList{QStringLiteral("新")};
    const int yes = MessageBoxes::AnsweredYes;
    const int no = MessageBoxes::AnsweredNo;
    const int cancel = MessageBoxes::AnsweredCancel;
    QTest::newRow("a new entry") << false << QString() << 0 << std::vector<Text>{kSaved} << added
                                 << true << false;
    // Only the mood, weather or date set: nothing a pupil wrote, so no empty "我的一天".
    for (const char* title : {"我的一天", ""}) {
        QTest::addRow("untouched page titled '%s'", title)
            << false << QStringLiteral("untouched:") + QString::fromUtf8(title) << 0
            << std::vector<Text>{kNothingToSave} << ab << false << false;
    }
    QTest::newRow("the book's folder gone")
        << false << QStringLiteral("no folder") << 0 << std::vector<Text>{kNotWritten}
        << QStringList{} << false << false;
    QTest::newRow("opened, replaced")
        << true << QString() << yes << std::vector<Text>{kReplaceQuestion, kReplaced}
        << QStringList{QStringLiteral("A"), QStringLiteral("新")} << true << false;
    QTest::newRow("opened, saved as new")
        << true << QString() << no << std::vector<Text>{kReplaceQuestion, kSaved} << added << true
        << false;
    QTest::newRow("opened, cancelled")
        << true << QString() << cancel << std::vector<Text>{kReplaceQuestion} << ab << false
        << true;
    QTest::newRow("opened, but deleted meanwhile")
        << true << QStringLiteral("B deleted") << yes << std::vector<Text>{kReplaceQuestion, kGone}
        << QStringList{QStringLiteral("A")} << false << false;
}

void TestEntryController::save() {
    QFETCH(bool, openedFromB);
    QFETCH(QString, before);
    QFETCH(int, answer);
    QFETCH(std::vector<Text>, said);
    QFETCH(QStringList, stored);
    QFETCH(bool, cleared);
    QFETCH(bool, stillOpened);

    Editing e;
    if (openedFromB) {
        e.controller.setOpened(OpenedEntry{e.book.name(), e.keys[1]});
        e.boxes.answers = {answer};
    }
    if (before.startsWith(QLatin1String("untouched:"))) {
        e.editor.shown.title = fromUnicode(before.section(QLatin1Char(':'), 1));
        e.editor.shown.content.clear();
        e.editor.shown.mood = gbk("难过");
    } else if (before == QLatin1String("no folder")) {
        QVERIFY(QDir(e.dir.path(toUnicode(e.book.name()))).removeRecursively());
    } else if (before == QLatin1String("B deleted")) {
        QCOMPARE(DiaryStore(e.dir.context()).deleteEntry(e.book.name(), e.keys[1]),
                 EntryOutcome::Done);
    }

    e.controller.saveEntry();

    QCOMPARE(e.boxes.shown, said);
    if (openedFromB) {
        QCOMPARE(e.boxes.buttonsShown.front(), MessageBoxes::YesNoCancel);
    }
    QCOMPARE(e.stored(), stored);
    QCOMPARE(e.editor.clears, cleared ? 1 : 0);
    if (!before.startsWith(QLatin1String("untouched:"))) {
        QCOMPARE(e.editor.shown.title.isEmpty(), cleared);
    }
    QCOMPARE(e.controller.opened().has_value(), stillOpened);
    QVERIFY(e.dir.fatal.calls.empty());
}

void TestEntryController::newEntry_data() {
    QTest::addColumn<QString>(
        "onScreen"); // nothing, untouched, new writing, A as opened, A changed
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<std::vector<Text>>("said");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("cleared");

    const int ok = MessageBoxes::AnsweredOk;
    const int yes = MessageBoxes::AnsweredYes;
    const int no = MessageBoxes::AnsweredNo;
    const int cancel = MessageBoxes::AnsweredCancel;
    const QStringList ab{QStringLiteral("A"), QStringLiteral("B")};
    const QStringList added = ab + QStringList{QStringLiteral("新")};
    QTest::newRow("nothing on screen")
        << QStringLiteral("nothing") << 0 << true << std::vector<Text>{} << ab << false;
    // A page with nothing written on it is turned without a question.
    QTest::newRow("untouched page")
        << QStringLiteral("untouched") << 0 << true << std::vector<Text>{} << ab << true;
    QTest::newRow("new writing, cancelled")
        << QStringLiteral("new") << cancel << true << std::vector<Text>{kAskFirst} << ab << false;
    QTest::newRow("new writing, saved")
        << QStringLiteral("new") << ok << true << std::vector<Text>{kAskFirst, gbk("保存成功！")}
        << added << true;
    QTest::newRow("new writing, not saved")
        << QStringLiteral("new") << ok << false << std::vector<Text>{kAskFirst, gbk("保存失败！")}
        << QStringList{} << false;
    // An entry read from the list and left as it was is no copy to make.
    QTest::newRow("opened, unchanged")
        << QStringLiteral("opened") << 0 << true << std::vector<Text>{} << ab << true;
    QTest::newRow("opened and changed, replaced")
        << QStringLiteral("changed") << yes << true
        << std::vector<Text>{kReplaceQuestion, kReplaced}
        << QStringList{QStringLiteral("新"), QStringLiteral("B")} << true;
    QTest::newRow("opened and changed, saved as new")
        << QStringLiteral("changed") << no << true << std::vector<Text>{kReplaceQuestion, kSaved}
        << added << true;
    QTest::newRow("opened and changed, cancelled")
        << QStringLiteral("changed") << cancel << true << std::vector<Text>{kReplaceQuestion} << ab
        << false;
}

void TestEntryController::newEntry() {
    QFETCH(QString, onScreen);
    QFETCH(int, answer);
    QFETCH(bool, writable);
    QFETCH(std::vector<Text>, said);
    QFETCH(QStringList, stored);
    QFETCH(bool, cleared);

    Editing e;
    if (onScreen == QLatin1String("nothing")) {
        e.editor.shown = DiaryEntry{};
    } else if (onScreen == QLatin1String("untouched")) {
        e.editor.shown.title = gbk("我的一天");
        e.editor.shown.content.clear();
    } else if (onScreen == QLatin1String("opened")) {
        e.editor.shown = entryTitled("A");
    }
    if (onScreen != QLatin1String("new") && onScreen != QLatin1String("untouched")) {
        e.controller.setOpened(OpenedEntry{e.book.name(), e.keys[0]});
    }
    if (!writable) {
        QVERIFY(QDir(e.dir.path(toUnicode(e.book.name()))).removeRecursively());
    }
    e.boxes.answers = {answer};
    QSignalSpy storedSignal(&e.controller, &EntryController::entryStored);

    e.controller.newEntry();

    QCOMPARE(e.boxes.shown, said);
    QCOMPARE(e.stored(), stored);
    QCOMPARE(e.editor.clears, cleared ? 1 : 0);
    QCOMPARE(storedSignal.size(), said.size() == 2 && writable ? 1 : 0);
    // Whatever comes after an empty or a cleared editor is a new entry; what stays on screen
    // keeps where it came from.
    QCOMPARE(e.controller.opened().has_value(),
             onScreen != QLatin1String("new") && onScreen != QLatin1String("nothing") &&
                 onScreen != QLatin1String("untouched") && !cleared);
}

// Before an entry from the list takes the editor's place: writing not saved yet is offered for
// saving, and stays when the pupil wants to go on with it.
void TestEntryController::leavingUnsavedWriting_data() {
    QTest::addColumn<QString>("onScreen"); // untouched page, new writing, A as opened, A changed
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("mayLeave");
    QTest::addColumn<std::vector<Text>>("said");
    QTest::addColumn<QStringList>("stored");

    const int yes = MessageBoxes::AnsweredYes;
    const int no = MessageBoxes::AnsweredNo;
    const int cancel = MessageBoxes::AnsweredCancel;
    const QStringList ab{QStringLiteral("A"), QStringLiteral("B")};
    QTest::newRow("a page not written on")
        << QStringLiteral("untouched") << 0 << true << true << std::vector<Text>{} << ab;
    QTest::newRow("an opened entry as it was")
        << QStringLiteral("opened") << 0 << true << true << std::vector<Text>{} << ab;
    QTest::newRow("new writing, saved first")
        << QStringLiteral("new") << yes << true << true << std::vector<Text>{kLeaveQuestion, kSaved}
        << ab + QStringList{QStringLiteral("新")};
    QTest::newRow("new writing, let go")
        << QStringLiteral("new") << no << true << true << std::vector<Text>{kLeaveQuestion} << ab;
    QTest::newRow("new writing, staying") << QStringLiteral("new") << cancel << true << false
                                          << std::vector<Text>{kLeaveQuestion} << ab;
    QTest::newRow("new writing that cannot be saved")
        << QStringLiteral("new") << yes << false << false
        << std::vector<Text>{kLeaveQuestion, kNotWritten} << QStringList{};
    QTest::newRow("a changed opened entry, saved as new")
        << QStringLiteral("changed") << yes << true << true
        << std::vector<Text>{kLeaveQuestion, kReplaceQuestion, kSaved}
        << ab + QStringList{QStringLiteral("新")};
}

void TestEntryController::leavingUnsavedWriting() {
    QFETCH(QString, onScreen);
    QFETCH(int, answer);
    QFETCH(bool, writable);
    QFETCH(bool, mayLeave);
    QFETCH(std::vector<Text>, said);
    QFETCH(QStringList, stored);

    Editing e;
    if (onScreen == QLatin1String("untouched")) {
        e.editor.shown.title = gbk("我的一天");
        e.editor.shown.content.clear();
    } else if (onScreen == QLatin1String("opened")) {
        e.editor.shown = entryTitled("A");
    }
    if (onScreen == QLatin1String("opened") || onScreen == QLatin1String("changed")) {
        e.controller.setOpened(OpenedEntry{e.book.name(), e.keys[0]});
    }
    if (!writable) {
        QVERIFY(QDir(e.dir.path(toUnicode(e.book.name()))).removeRecursively());
    }
    // To the replace question, if it comes: not this one, a new entry.
    e.boxes.answers = {answer, MessageBoxes::AnsweredNo};
    const DiaryEntry before = e.editor.shown;

    QCOMPARE(e.controller.mayLeaveEntry(), mayLeave);

    QCOMPARE(e.boxes.shown, said);
    QCOMPARE(e.stored(), stored);
    // The editor is left to what comes next: never cleared here.
    QCOMPARE(e.editor.shown, before);
    QCOMPARE(e.editor.clears, 0);
}

void TestEntryController::anotherBookForgetsTheOpenedEntry() {
    Editing e;
    QCOMPARE(BookShelf(e.dir.context())
                 .createBook({gbk("暑假"), gbk("小明"), Text(), 30, Text()})
                 .outcome,
             BookShelf::Outcome::Done);
    const OpenedEntry b{e.book.name(), e.keys[1]};

    // The same book read again keeps it; another book, or a new name for this one, does not.
    e.controller.setOpened(b);
    QVERIFY(e.book.reload());
    QCOMPARE(e.controller.opened(), std::optional(b));
    QVERIFY(e.book.open(1));
    QVERIFY(!e.controller.opened());

    QVERIFY(e.book.open(0));
    e.controller.setOpened(b);
    BookRecord renamed = defaultBook();
    renamed.name = gbk("快乐寒假");
    QCOMPARE(BookShelf(e.dir.context()).updateBook(0, defaultBook().name, renamed),
             BookShelf::Outcome::Done);
    QVERIFY(e.book.reload());
    QVERIFY(!e.controller.opened());

    // Saving then adds the entry, with no question, to the book that is current.
    e.controller.saveEntry();
    QCOMPARE(e.boxes.shown, std::vector<Text>{kSaved});
    QCOMPARE(DiaryStore(e.dir.context()).countEntries(renamed.name), 3);
}

void TestEntryController::damagedBookSaysWhy() {
    Editing e;
    const QString file = DiaryStore(e.dir.context()).entryFilePath(e.book.name());
    QVERIFY(scribbleOver(file));
    DataContext context = e.dir.context();
    context.checks = std::make_shared<BookChecks>();
    BookSession book(context);
    QVERIFY(book.open(0));
    EntryController controller(book, e.boxes, e.editor);

    controller.saveEntry();

    QCOMPARE(e.boxes.shown.size(), size_t(1));
    QVERIFY(e.boxes.shown[0].startsWith(gbk("这本日记本的文件已经损坏，程序不会再往里面写入：")));
    QVERIFY(e.boxes.shown[0].contains(fromUnicode(QDir::toNativeSeparators(file))));
    QCOMPARE(e.editor.clears, 0);
}

QTEST_GUILESS_MAIN(TestEntryController)
#include "tst_entry_controller.moc"
