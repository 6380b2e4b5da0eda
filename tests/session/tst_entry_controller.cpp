// What "新建文件" and "保存文件" do with the entry on screen, with a plain editor in place of the
// main window: what is stored, what is said, and what stays on screen.

#include "entry_controller.h"

#include "book_contents.h"
#include "book_shelf.h"
#include "program_dir.h"
#include "toolkit_seams.h"

#include <QDir>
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
const Text kAskFirst = gbk("刚刚写的日记还没保存呢！点击确定保存");

} // namespace

class TestEntryController : public QObject {
    Q_OBJECT

  private slots:
    void save_data();
    void save();
    void newEntry_data();
    void newEntry();
    void anotherBookForgetsTheOpenedEntry();
    void damagedBookSaysWhy();
};

void TestEntryController::save_data() {
    QTest::addColumn<bool>("openedFromB");
    QTest::addColumn<QString>("before"); // what happens to the book first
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
    if (before == QLatin1String("no folder")) {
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
    QCOMPARE(e.editor.shown.title.isEmpty(), cleared);
    QCOMPARE(e.controller.opened().has_value(), stillOpened);
    QVERIFY(e.dir.fatal.calls.empty());
}

void TestEntryController::newEntry_data() {
    QTest::addColumn<bool>("emptyEditor");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<std::vector<Text>>("said");
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("cleared");

    QTest::newRow("nothing on screen") << true << 0 << true << std::vector<Text>{} << 2 << false;
    QTest::newRow("cancelled") << false << int(MessageBoxes::AnsweredCancel) << true
                               << std::vector<Text>{kAskFirst} << 2 << false;
    QTest::newRow("saved") << false << int(MessageBoxes::AnsweredOk) << true
                           << std::vector<Text>{kAskFirst, gbk("保存成功！")} << 3 << true;
    QTest::newRow("not saved") << false << int(MessageBoxes::AnsweredOk) << false
                               << std::vector<Text>{kAskFirst, gbk("保存失败！")} << 0 << false;
}

void TestEntryController::newEntry() {
    QFETCH(bool, emptyEditor);
    QFETCH(int, answer);
    QFETCH(bool, writable);
    QFETCH(std::vector<Text>, said);
    QFETCH(int, entries);
    QFETCH(bool, cleared);

    Editing e;
    if (emptyEditor) {
        e.editor.shown = DiaryEntry{};
    }
    if (!writable) {
        QVERIFY(QDir(e.dir.path(toUnicode(e.book.name()))).removeRecursively());
    }
    e.controller.setOpened(OpenedEntry{e.book.name(), e.keys[0]});
    e.boxes.answers = {answer};

    e.controller.newEntry();

    QCOMPARE(e.boxes.shown, said);
    QCOMPARE(e.stored().size(), entries);
    QCOMPARE(e.editor.clears, cleared ? 1 : 0);
    // Whatever comes after an empty or a saved editor is a new entry; a cancelled one is not.
    QCOMPARE(e.controller.opened().has_value(), !emptyEditor && !cleared);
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
