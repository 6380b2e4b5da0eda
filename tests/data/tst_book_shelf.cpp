// Making, renaming and deleting books: the registry and the books' folders agree after every
// outcome, a name in use (or one that only looks different) is refused, and a rename or a
// deletion cut short is mended at the next start.

#include "book_names.h"
#include "book_shelf.h"
#include "diary_store.h"
#include "entry_drafts.h"
#include "own_trash.h"
#include "program_dir.h"
#include "program_settings.h"
#include "sqlite_handle.h"

#include <QDir>
#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;

Q_DECLARE_METATYPE(wendlow::BookShelf::Outcome)
Q_DECLARE_METATYPE(wendlow::BookRecord)

namespace {

using Outcome = BookShelf::Outcome;

BookRecord book(const char* name, const char* owner = "小明", const char* password = "") {
    return {gbk(name), gbk(owner), gbk("留言"), 7, gbk(password)};
}

DiaryEntry entry(const char* title) {
    return {gbk(title), gbk("2010年2月14日"), gbk("开心"), gbk("晴"), gbk("内容")};
}

// A program directory with the default book and a locked book 秘密 holding two entries.
struct Shelf : ProgramDir {
    Shelf() {
        ok = BookRegistry(context()).ensureRegistry().usable() &&
             BookShelf(context()).createBook(book("秘密", "小红", "锁")).outcome == Outcome::Done &&
             store().appendEntry(gbk("秘密"), entry("一")) &&
             store().appendEntry(gbk("秘密"), entry("二"));
    }
    DiaryStore store() const { return DiaryStore(context()); }
    std::vector<Text> names() const { return BookRegistry(context()).listBookNames(); }
    bool folder(const char* name) const { return QFileInfo(path(QString::fromUtf8(name))).isDir(); }
    QStringList tree() const { return treeOf(path()); }
    bool ok = false;
};

void writeIntent(const Shelf& shelf, const QByteArray& bytes) {
    QVERIFY(writeFile(BookShelf(shelf.context()).renameIntentPath(), bytes));
}

// The entries of a book's file wherever it is now, the trash included.
int entriesIn(const QString& file) {
    return countRecords<EntryField>(nullptr, file);
}

} // namespace

class TestBookShelf : public QObject {
    Q_OBJECT

  private slots:
    void createsFilesThenRecord();
    void createRefusals_data();
    void createRefusals();
    void failedCreateLeavesNothing();
    void renameTakesFolderAndDraft();
    void renameRefusals_data();
    void renameRefusals();
    void interruptedRenameIsMended_data();
    void interruptedRenameIsMended();
    void startRemovesLeftoverTemporaries();
    void namesAreStoredComposed();
    void deleteMovesTheFolderToTheTrash();
    void deletionRefused_data();
    void deletionRefused();
    void interruptedDeletionIsMended_data();
    void interruptedDeletionIsMended();
};

void TestBookShelf::createsFilesThenRecord() {
    Shelf shelf;
    QVERIFY(shelf.ok);
    const BookShelf::Created created = BookShelf(shelf.context()).createBook(book("寒假"));
    QCOMPARE(created.outcome, Outcome::Done);
    QCOMPARE(created.position, 2);
    QCOMPARE(BookRegistry(shelf.context()).readBook(2), std::optional<BookRecord>(book("寒假")));
    QVERIFY(shelf.store().appendEntry(gbk("寒假"), entry("第一篇")));
    QCOMPARE(shelf.store().countEntries(gbk("寒假")), 1);
}

void TestBookShelf::createRefusals_data() {
    QTest::addColumn<BookRecord>("record");
    QTest::addColumn<QString>("before");
    QTest::addColumn<Outcome>("outcome");

    QTest::newRow("a locked book's name") << book("秘密") << QString() << Outcome::NameInUse;
    QTest::newRow("the default book's name") << book("开心假期") << QString() << Outcome::NameInUse;
    QTest::newRow("a folder with entries")
        << book("旧本子") << QStringLiteral("entries") << Outcome::FolderInUse;
    QTest::newRow("a folder with other files")
        << book("杂物") << QStringLiteral("file") << Outcome::FolderInUse;
    QTest::newRow("a file of that name")
        << book("清单") << QStringLiteral("plain file") << Outcome::FolderInUse;
    QTest::newRow("name of nine bytes") << book("寒假快乐a") << QString() << Outcome::NameTooLong;
    QTest::newRow("owner of ten bytes")
        << book("寒假", "欧阳小明明") << QString() << Outcome::NameTooLong;
    QTest::newRow("name leaving the folder") << book("../x") << QString() << Outcome::UnsafeName;
    QTest::newRow("zero-width space in the name")
        << book("寒\u200b假") << QString() << Outcome::Invisible;
    QTest::newRow("right-to-left override in the owner")
        << book("寒假", "\u202e小明") << QString() << Outcome::Invisible;
    QTest::newRow("soft hyphen in the name")
        << book("寒\u00ad假") << QString() << Outcome::Invisible;
    QTest::newRow("zero-width no-break space in the name")
        << book("寒\ufeff假") << QString() << Outcome::Invisible;
    QTest::newRow("a registered composed name, typed decomposed")
        << book("cafe\u0301") << QStringLiteral("café") << Outcome::NameInUse;
}

// A refused book changes nothing at all; above all, no new book shares another's entries.
void TestBookShelf::createRefusals() {
    QFETCH(BookRecord, record);
    QFETCH(QString, before);
    QFETCH(Outcome, outcome);

    Shelf shelf;
    QVERIFY(shelf.ok);
    const QString folder = shelf.path(toUnicode(record.name));
    if (before == QLatin1String("entries")) {
        QVERIFY(shelf.store().createBookFiles(record.name));
        QVERIFY(shelf.store().appendEntry(record.name, entry("旧的")));
    } else if (before == QLatin1String("file")) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/照片.jpg"), "x"));
    } else if (before == QLatin1String("plain file")) {
        QVERIFY(writeFile(folder, "x"));
    } else if (before == QStringLiteral("café")) {
        QCOMPARE(BookShelf(shelf.context()).createBook(book("caf\u00e9")).outcome, Outcome::Done);
    }
    const std::vector<Text> names = shelf.names();
    const QStringList tree = shelf.tree();

    QCOMPARE(BookShelf(shelf.context()).createBook(record).outcome, outcome);
    QCOMPARE(shelf.names(), names);
    QCOMPARE(shelf.tree(), tree);
    QCOMPARE(shelf.store().countEntries(gbk("秘密")), 2);
}

// When the record cannot be appended, the files made for it go again: no folder blocks the name
// later, and no registered book lacks its files.
void TestBookShelf::failedCreateLeavesNothing() {
    Shelf shelf;
    QVERIFY(shelf.ok);
    const QStringList tree = shelf.tree();
    const QString registry = BookRegistry(shelf.context()).registryPath();
    {
        // Another program holds the registry.
        Database holder = Database::open(registry, SQLITE_OPEN_READWRITE);
        QVERIFY(holder && holder.exec("BEGIN EXCLUSIVE"));
        QCOMPARE(BookShelf(shelf.context()).createBook(book("寒假")).outcome, Outcome::OpenFailed);
        QVERIFY(holder.exec("ROLLBACK") && holder.close());
    }
    QCOMPARE(shelf.tree(), tree);
    QCOMPARE(BookShelf(shelf.context()).createBook(book("寒假")).outcome, Outcome::Done);
}

void TestBookShelf::renameTakesFolderAndDraft() {
    Shelf shelf;
    QVERIFY(shelf.ok);
    EntryDrafts drafts(shelf.context());
    QVERIFY(drafts.keep(gbk("秘密"), entry("没写完")));
    BookRecord renamed = book("心里话", "小红", "新锁");

    QCOMPARE(BookShelf(shelf.context()).updateBook(1, gbk("秘密"), renamed), Outcome::Done);
    QCOMPARE(BookRegistry(shelf.context()).readBook(1), std::optional<BookRecord>(renamed));
    QVERIFY(!shelf.folder("秘密"));
    QCOMPARE(shelf.store().countEntries(gbk("心里话")), 2);
    QCOMPARE(drafts.draftFor(gbk("心里话")), std::optional<DiaryEntry>(entry("没写完")));
    QVERIFY(!drafts.draftFor(gbk("秘密")));
    QVERIFY(!QFileInfo::exists(BookShelf(shelf.context()).renameIntentPath()));
}

void TestBookShelf::renameRefusals_data() {
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("before");
    QTest::addColumn<Outcome>("outcome");

    QTest::newRow("another book's name")
        << QStringLiteral("开心假期") << QString() << Outcome::NameInUse;
    QTest::newRow("another book's name, its folder gone")
        << QStringLiteral("开心假期") << QStringLiteral("no default folder") << Outcome::NameInUse;
    QTest::newRow("a folder of that name")
        << QStringLiteral("杂物") << QStringLiteral("folder") << Outcome::FolderInUse;
    QTest::newRow("a name another book shares")
        << QStringLiteral("心里话") << QStringLiteral("shared") << Outcome::SharedName;
    QTest::newRow("name of ten bytes")
        << QStringLiteral("十个字节的名") << QString() << Outcome::NameTooLong;
}

void TestBookShelf::renameRefusals() {
    QFETCH(QString, to);
    QFETCH(QString, before);
    QFETCH(Outcome, outcome);

    Shelf shelf;
    QVERIFY(shelf.ok);
    if (before == QLatin1String("no default folder")) {
        QVERIFY(QDir(shelf.path(QStringLiteral("开心假期"))).removeRecursively());
    } else if (before == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(shelf.path(to)));
    } else if (before == QLatin1String("shared")) {
        // As an older version let it be: two records of one name.
        QCOMPARE(BookRegistry(shelf.context()).appendBook(book("秘密")), RegistryResult::Ok);
    }
    const std::vector<Text> names = shelf.names();
    const QStringList tree = shelf.tree();
    BookRecord renamed = book("秘密", "小红", "锁");
    renamed.name = fromUnicode(to);

    QCOMPARE(BookShelf(shelf.context()).updateBook(1, gbk("秘密"), renamed), outcome);
    QCOMPARE(shelf.names(), names);
    QCOMPARE(shelf.tree(), tree);
    QCOMPARE(shelf.store().countEntries(gbk("秘密")), 2);
}

void TestBookShelf::interruptedRenameIsMended_data() {
    QTest::addColumn<QString>("cut");
    QTest::addColumn<QString>("name");

    // Where the kill came, and the name the book has after the next start.
    QTest::newRow("after the intent was written")
        << QStringLiteral("intent") << QStringLiteral("秘密");
    QTest::newRow("after the folder was renamed")
        << QStringLiteral("folder") << QStringLiteral("秘密");
    QTest::newRow("after the registry was updated")
        << QStringLiteral("registry") << QStringLiteral("心里话");
    QTest::newRow("an unreadable intent") << QStringLiteral("garbage") << QStringLiteral("秘密");
}

void TestBookShelf::interruptedRenameIsMended() {
    QFETCH(QString, cut);
    QFETCH(QString, name);

    Shelf shelf;
    QVERIFY(shelf.ok);
    QVERIFY(EntryDrafts(shelf.context()).keep(gbk("秘密"), entry("没写完")));
    BookRegistry registry(shelf.context());
    const BookRecord renamed = book("心里话", "小红", "锁");
    writeIntent(shelf, cut == QLatin1String("garbage")
                           ? QByteArray("\x01\x02 not an intent")
                           : "1\n" + gbk("秘密") + '\n' + gbk("心里话") + '\n');
    if (cut == QLatin1String("folder") || cut == QLatin1String("registry")) {
        QVERIFY(QDir().rename(shelf.path(QStringLiteral("秘密")),
                              shelf.path(QStringLiteral("心里话"))));
    }
    if (cut == QLatin1String("registry")) {
        QCOMPARE(registry.updateBook(1, renamed), RegistryResult::Ok);
    }

    BookShelf(shelf.context()).recover();

    const Text expected = gbk(name.toUtf8().constData());
    QCOMPARE(registry.readBook(1)->name, expected);
    QCOMPARE(shelf.store().countEntries(expected), 2);
    QCOMPARE(shelf.folder("秘密"), name == QStringLiteral("秘密"));
    QCOMPARE(shelf.folder("心里话"), name == QStringLiteral("心里话"));
    QCOMPARE(EntryDrafts(shelf.context()).draftFor(expected),
             std::optional<DiaryEntry>(entry("没写完")));
    QVERIFY(!QFileInfo::exists(BookShelf(shelf.context()).renameIntentPath()));
    // And the book can be renamed again.
    BookRecord again = renamed;
    again.name = gbk("小秘密");
    QCOMPARE(BookShelf(shelf.context()).updateBook(1, expected, again), Outcome::Done);
    QCOMPARE(shelf.store().countEntries(gbk("小秘密")), 2);
}

void TestBookShelf::startRemovesLeftoverTemporaries() {
    Shelf shelf;
    QVERIFY(shelf.ok);
    const QStringList tree = shelf.tree();
    const QStringList leftovers = {QStringLiteral("DATEINI/Inf.ini.new-0a1b2c3d"),
                                   QStringLiteral("DATEINI/Inf.edb.new-11112222-journal"),
                                   QStringLiteral("秘密/Diary.edb.new-33334444")};
    for (const QString& file : leftovers) {
        QVERIFY(writeFile(shelf.path(file), "half"));
    }
    // Beside a book's folder is not the program's to clean.
    QVERIFY(QDir().mkpath(shelf.path(QStringLiteral("其他"))));
    QVERIFY(writeFile(shelf.path(QStringLiteral("其他/a.new-55556666")), "x"));

    BookShelf(shelf.context()).recover();
    QStringList expected =
        tree + QStringList{QStringLiteral("其他"), QStringLiteral("其他/a.new-55556666")};
    expected.sort();
    QCOMPARE(shelf.tree(), expected);
}

// A name is stored composed, whatever form it came in: an é typed as e and an accent is the é
// of every other way of typing it, in the registry and as the folder's name.
void TestBookShelf::namesAreStoredComposed() {
    Shelf shelf;
    QVERIFY(shelf.ok);
    const BookRecord decomposed = book("cafe\u0301", "Zoe\u0308");
    QCOMPARE(BookShelf(shelf.context()).createBook(decomposed).outcome, Outcome::Done);
    BookRecord composed = decomposed;
    composed.name = fromUnicode(QStringLiteral("caf\u00e9"));
    composed.owner = fromUnicode(QStringLiteral("Zo\u00eb"));
    QCOMPARE(BookRegistry(shelf.context()).readBook(2), std::optional<BookRecord>(composed));
    QVERIFY(shelf.folder("caf\u00e9"));
    QVERIFY(!shelf.folder("cafe\u0301"));

    // A rename to the other form of the same name is no rename at all.
    QCOMPARE(BookShelf(shelf.context()).updateBook(2, composed.name, decomposed), Outcome::Done);
    QCOMPARE(BookRegistry(shelf.context()).readBook(2), std::optional<BookRecord>(composed));
    QVERIFY(shelf.folder("caf\u00e9"));
    // Another book cannot take it in either form.
    QCOMPARE(BookShelf(shelf.context()).updateBook(1, gbk("秘密"), decomposed), Outcome::NameInUse);
}

// A deleted book's folder, with every entry, is in the trash, where it can be put back from;
// its record is gone, the books after it moved up, and its draft and its place as the book used
// last went with it. The program goes on with the first book that has no password.
void TestBookShelf::deleteMovesTheFolderToTheTrash() {
    const OwnTrash trash;
    Shelf shelf;
    QVERIFY(shelf.ok);
    QCOMPARE(BookShelf(shelf.context()).createBook(book("寒假")).outcome, Outcome::Done);
    QVERIFY(shelf.store().appendEntry(gbk("寒假"), entry("三")));
    EntryDrafts drafts(shelf.context());
    QVERIFY(drafts.keep(defaultBook().name, entry("没写完")));
    QVERIFY(drafts.keep(gbk("寒假"), entry("也没写完")));
    ProgramSettings settings(shelf.context());
    QVERIFY(settings.setLastBook(defaultBook().name));

    // 秘密, the book after it, has a password: 寒假 is the one to go on with.
    const BookShelf::Deleted deleted = BookShelf(shelf.context()).deleteBook(0, defaultBook().name);
    QCOMPARE(deleted.outcome, Outcome::Done);
    QCOMPARE(shelf.names(), (std::vector<Text>{gbk("秘密"), gbk("寒假")}));
    QCOMPARE(deleted.nextPosition, 1);
    QCOMPARE(deleted.trashed, trash.files(QStringLiteral("开心假期")));
    QVERIFY(!shelf.folder("开心假期"));
    QVERIFY(QFileInfo::exists(trash.note(QStringLiteral("开心假期"))));
    QVERIFY(!drafts.find(defaultBook().name));
    QCOMPARE(drafts.draftFor(gbk("寒假")), std::optional<DiaryEntry>(entry("也没写完")));
    QVERIFY(settings.lastBook().isEmpty());
    QVERIFY(!QFileInfo::exists(BookShelf(shelf.context()).deletionIntentPath()));

    // The entries go along; the books that stay keep theirs.
    QCOMPARE(BookShelf(shelf.context()).deleteBook(0, gbk("秘密")).outcome, Outcome::Done);
    QCOMPARE(entriesIn(trash.files(QStringLiteral("秘密/Diary.edb"))), 2);
    QCOMPARE(shelf.names(), std::vector<Text>{gbk("寒假")});
    QCOMPARE(shelf.store().countEntries(gbk("寒假")), 1);

    // A new book of a deleted book's name starts empty, without the old book's draft.
    QCOMPARE(BookShelf(shelf.context()).createBook(book("开心假期")).outcome, Outcome::Done);
    QCOMPARE(shelf.store().countEntries(defaultBook().name), 0);
    QVERIFY(!drafts.find(defaultBook().name));
    // It can be deleted too; the first one stays in the trash beside it.
    const BookShelf::Deleted again = BookShelf(shelf.context()).deleteBook(1, defaultBook().name);
    QCOMPARE(again.outcome, Outcome::Done);
    QVERIFY(again.trashed != deleted.trashed);
    QVERIFY(QFileInfo(deleted.trashed).isDir());
    QCOMPARE(BookShelf(shelf.context()).deleteBook(0, gbk("寒假")).outcome, Outcome::LastBook);
}

void TestBookShelf::deletionRefused_data() {
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("position");
    QTest::addColumn<Outcome>("outcome");

    QTest::newRow("the only book") << QStringLiteral("only book") << 0 << Outcome::LastBook;
    QTest::newRow("another book has its name and folder")
        << QStringLiteral("shared") << 1 << Outcome::SharedName;
    QTest::newRow("the trash cannot be made")
        << QStringLiteral("no trash") << 1 << Outcome::TrashFailed;
    QTest::newRow("another program holds the registry")
        << QStringLiteral("registry held") << 1 << Outcome::OpenFailed;
    QTest::newRow("the registry names another book there")
        << QStringLiteral("other book") << 0 << Outcome::WriteFailed;
}

// A refused deletion deletes nothing: the record stays in its place, the folder with its
// entries where it was, and nothing is left in the trash.
void TestBookShelf::deletionRefused() {
    QFETCH(QString, cause);
    QFETCH(int, position);
    QFETCH(Outcome, outcome);

    const OwnTrash trash;
    Shelf shelf;
    QVERIFY(shelf.ok);
    Text name = gbk("秘密");
    if (cause == QLatin1String("only book")) {
        QVERIFY(QFile::remove(BookRegistry(shelf.context()).registryPath()));
        QVERIFY(BookRegistry(shelf.context()).ensureRegistry().usable());
        name = defaultBook().name;
    } else if (cause == QLatin1String("shared")) {
        QCOMPARE(BookRegistry(shelf.context()).appendBook(book("秘密")), RegistryResult::Ok);
    } else if (cause == QLatin1String("no trash")) {
        QVERIFY(trash.breakTrash());
    }
    const std::vector<Text> names = shelf.names();
    const QStringList tree = shelf.tree();
    const QStringList trashed = trash.contents();
    BookShelf::Deleted deleted;
    if (cause == QLatin1String("registry held")) {
        Database holder =
            Database::open(BookRegistry(shelf.context()).registryPath(), SQLITE_OPEN_READWRITE);
        QVERIFY(holder && holder.exec("BEGIN EXCLUSIVE"));
        deleted = BookShelf(shelf.context()).deleteBook(position, name);
        QVERIFY(holder.exec("ROLLBACK") && holder.close());
    } else {
        deleted = BookShelf(shelf.context()).deleteBook(position, name);
    }

    QCOMPARE(deleted.outcome, outcome);
    QCOMPARE(shelf.names(), names);
    QCOMPARE(shelf.tree(), tree);
    QCOMPARE(trash.contents(), trashed);
    QCOMPARE(shelf.store().countEntries(name), name == gbk("秘密") ? 2 : 0);
}

void TestBookShelf::interruptedDeletionIsMended_data() {
    QTest::addColumn<QString>("cut");
    QTest::addColumn<bool>("deleted");

    // Where the kill came, and whether the book is gone after the next start.
    QTest::newRow("after the intent was written") << QStringLiteral("intent") << false;
    QTest::newRow("after the folder went to the trash") << QStringLiteral("folder") << true;
    QTest::newRow("after the record was removed") << QStringLiteral("registry") << true;
    QTest::newRow("an unreadable intent") << QStringLiteral("garbage") << false;
}

// Never a record without its folder, which would show as an empty book: a deletion cut short
// before the folder moved leaves the book whole, and one cut short after it is completed.
void TestBookShelf::interruptedDeletionIsMended() {
    QFETCH(QString, cut);
    QFETCH(bool, deleted);

    const OwnTrash trash;
    Shelf shelf;
    QVERIFY(shelf.ok);
    const QString intentPath = BookShelf(shelf.context()).deletionIntentPath();
    QVERIFY(EntryDrafts(shelf.context()).keep(gbk("秘密"), entry("没写完")));
    QVERIFY(writeFile(intentPath, cut == QLatin1String("garbage")
                                      ? QByteArray("\x01\x02 not an intent")
                                      : "1\n" + gbk("秘密") + '\n'));
    if (cut == QLatin1String("folder") || cut == QLatin1String("registry")) {
        QVERIFY(QFile::moveToTrash(shelf.path(QStringLiteral("秘密"))));
    }
    if (cut == QLatin1String("registry")) {
        QCOMPARE(BookRegistry(shelf.context()).removeBook(1, gbk("秘密")), RegistryResult::Ok);
    }

    BookShelf(shelf.context()).recover();

    QVERIFY(!QFileInfo::exists(intentPath));
    const std::vector<Text> all = {defaultBook().name, gbk("秘密")};
    QCOMPARE(shelf.names(), deleted ? std::vector<Text>{defaultBook().name} : all);
    QCOMPARE(shelf.folder("秘密"), !deleted);
    QCOMPARE(shelf.store().countEntries(gbk("秘密")), deleted ? 0 : 2);
    QCOMPARE(EntryDrafts(shelf.context()).find(gbk("秘密")).has_value(), !deleted);
    if (deleted) {
        QCOMPARE(entriesIn(trash.files(QStringLiteral("秘密/Diary.edb"))), 2);
    }
}

QTEST_GUILESS_MAIN(TestBookShelf)
#include "tst_book_shelf.moc"
