// The open book follows the registry and tells its listeners what changed: another book, a new
// record of the same book, entries that came or went, one entry rewritten.

#include "book_session.h"

#include "book_contents.h"
#include "book_shelf.h"
#include "own_trash.h"
#include "program_dir.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;

Q_DECLARE_METATYPE(wendlow::BookRecord)
Q_DECLARE_METATYPE(wendlow::RecordKey)

namespace {

DiaryEntry entryTitled(const char* title) {
    return {gbk(title), gbk("2010年2月1日"), gbk("开心"), gbk("晴朗"), gbk("内容")};
}

const BookRecord kSecond{gbk("暑假"), gbk("小明"), gbk("第二本"), 30, Text()};

// A registry with the default book and a second one, the default holding entries A and B.
struct Shelf {
    Shelf() {
        ok = BookRegistry(dir.context()).ensureRegistry().usable() &&
             BookShelf(dir.context()).createBook(kSecond).outcome == BookShelf::Outcome::Done;
        DiaryStore store(dir.context());
        for (const char* title : {"A", "B"}) {
            ok = ok && store.appendEntry(defaultBook().name, entryTitled(title));
        }
    }
    ProgramDir dir;
    bool ok = false;
};

// Every signal of a session, counted.
struct Spies {
    explicit Spies(BookSession& book)
        : bookChanged(&book, &BookSession::bookChanged),
          recordChanged(&book, &BookSession::recordChanged),
          entriesChanged(&book, &BookSession::entriesChanged),
          entryChanged(&book, &BookSession::entryChanged) {}
    // bookChanged, recordChanged, entriesChanged, entryChanged
    QList<int> counts() const {
        return {int(bookChanged.count()), int(recordChanged.count()), int(entriesChanged.count()),
                int(entryChanged.count())};
    }
    void clear() {
        bookChanged.clear();
        recordChanged.clear();
        entriesChanged.clear();
        entryChanged.clear();
    }
    QSignalSpy bookChanged;
    QSignalSpy recordChanged;
    QSignalSpy entriesChanged;
    QSignalSpy entryChanged;
};

} // namespace

class TestBookSession : public QObject {
    Q_OBJECT

  private slots:
    void followsTheRegistry();
    void entryOperationsAreAnnounced_data();
    void entryOperationsAreAnnounced();
    void countFollowsOtherWriters();
    void fileIsCheckedOncePerBook();
    void deletedBookMakesWayForAnother();
};

void TestBookSession::followsTheRegistry() {
    Shelf shelf;
    QVERIFY(shelf.ok);
    BookSession book(shelf.dir.context());
    Spies spies(book);
    QCOMPARE(book.position(), 0);

    QVERIFY(book.open(0));
    QCOMPARE(book.record(), defaultBook());
    QCOMPARE(spies.counts(), (QList<int>{1, 0, 0, 0}));

    // The same book, as the registry holds it still: nothing to tell.
    QVERIFY(book.reload());
    QVERIFY(book.open(0));
    QCOMPARE(spies.counts(), (QList<int>{1, 0, 0, 0}));

    QVERIFY(book.open(1));
    QCOMPARE(book.position(), 1);
    QCOMPARE(book.name(), kSecond.name);
    QCOMPARE(spies.counts(), (QList<int>{2, 0, 0, 0}));

    // Renamed: the same book with a new record, and what it was before.
    BookRecord renamed = kSecond;
    renamed.name = gbk("新暑假");
    QCOMPARE(BookShelf(shelf.dir.context()).updateBook(1, kSecond.name, renamed),
             BookShelf::Outcome::Done);
    QVERIFY(book.reload());
    QCOMPARE(book.record(), renamed);
    QCOMPARE(spies.counts(), (QList<int>{2, 1, 0, 0}));
    QCOMPARE(spies.recordChanged.takeFirst().at(0).value<BookRecord>(), kSecond);

    // A registry that cannot be read changes nothing.
    QVERIFY(QFile::remove(shelf.dir.path(QStringLiteral("DATEINI/Inf.edb"))));
    QVERIFY(!book.open(0));
    QCOMPARE(book.position(), 1);
    QCOMPARE(book.record(), renamed);
    QCOMPARE(spies.counts(), (QList<int>{2, 0, 0, 0}));
    QVERIFY(shelf.dir.fatal.calls.empty());
}

void TestBookSession::entryOperationsAreAnnounced_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QList<int>>("announced"); // bookChanged, recordChanged, entries, entry
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("count"); // as the session says it after

    QTest::newRow("append") << QStringLiteral("append") << QList<int>{0, 0, 1, 0}
                            << QStringList{QStringLiteral("A"), QStringLiteral("B"),
                                           QStringLiteral("新")}
                            << 3;
    // A file that does not open tells nothing of its count: the one known stays.
    QTest::newRow("append refused")
        << QStringLiteral("append, no folder") << QList<int>{0, 0, 0, 0} << QStringList{} << 2;
    QTest::newRow("delete") << QStringLiteral("delete") << QList<int>{0, 0, 1, 0}
                            << QStringList{QStringLiteral("B")} << 1;
    QTest::newRow("delete of an entry gone")
        << QStringLiteral("delete gone") << QList<int>{0, 0, 0, 0}
        << QStringList{QStringLiteral("B")} << 1;
    QTest::newRow("replace") << QStringLiteral("replace") << QList<int>{0, 0, 0, 1}
                             << QStringList{QStringLiteral("新"), QStringLiteral("B")} << 2;
    QTest::newRow("replace of an entry gone")
        << QStringLiteral("replace gone") << QList<int>{0, 0, 0, 0}
        << QStringList{QStringLiteral("B")} << 1;
}

void TestBookSession::entryOperationsAreAnnounced() {
    QFETCH(QString, operation);
    QFETCH(QList<int>, announced);
    QFETCH(QStringList, titles);
    QFETCH(int, count);

    Shelf shelf;
    QVERIFY(shelf.ok);
    BookSession book(shelf.dir.context());
    QVERIFY(book.open(0));
    const std::vector<RecordKey> keys = book.listEntries()->keys;
    QCOMPARE(book.entryCount(), 2);
    if (operation.endsWith(QStringLiteral("gone"))) {
        // As another program would.
        QCOMPARE(DiaryStore(shelf.dir.context()).deleteEntry(book.name(), keys[0]),
                 EntryOutcome::Done);
    } else if (operation.endsWith(QStringLiteral("no folder"))) {
        QVERIFY(QDir(shelf.dir.path(toUnicode(book.name()))).removeRecursively());
    }
    Spies spies(book);

    if (operation.startsWith(QStringLiteral("append"))) {
        QCOMPARE(book.appendEntry(entryTitled("新")), !operation.contains(QStringLiteral("no")));
    } else if (operation.startsWith(QStringLiteral("delete"))) {
        QCOMPARE(book.deleteEntry(keys[0]), operation.contains(QStringLiteral("gone"))
                                                ? EntryOutcome::Gone
                                                : EntryOutcome::Done);
    } else {
        QCOMPARE(book.replaceEntry(keys[0], entryTitled("新")),
                 operation.contains(QStringLiteral("gone")) ? EntryOutcome::Gone
                                                            : EntryOutcome::Done);
        if (!spies.entryChanged.isEmpty()) {
            QCOMPARE(spies.entryChanged.first().at(0).value<RecordKey>(), keys[0]);
        }
    }

    QCOMPARE(spies.counts(), announced);
    QStringList stored;
    for (const Text& title : entryTitles(DiaryStore(shelf.dir.context()), book.name())) {
        stored << toUnicode(title);
    }
    QCOMPARE(stored, titles);
    QCOMPARE(book.entryCount(), count);
    QVERIFY(shelf.dir.fatal.calls.empty());
}

// Entries written past the session (another program, an import of a backup) are counted too.
void TestBookSession::countFollowsOtherWriters() {
    Shelf shelf;
    QVERIFY(shelf.ok);
    BookSession book(shelf.dir.context());
    QVERIFY(book.open(0));
    QCOMPARE(book.entryCount(), 2);
    QVERIFY(DiaryStore(shelf.dir.context()).appendEntry(book.name(), entryTitled("C")));
    QVERIFY(book.appendEntry(entryTitled("D")));
    QCOMPARE(book.entryCount(), 4);
    QVERIFY(book.open(1));
    QCOMPARE(book.entryCount(), 0);
}

void TestBookSession::fileIsCheckedOncePerBook() {
    Shelf shelf;
    QVERIFY(shelf.ok);
    const QString file = DiaryStore(shelf.dir.context()).entryFilePath(defaultBook().name);
    QVERIFY(scribbleOver(file));
    DataContext context = shelf.dir.context();
    context.checks = std::make_shared<BookChecks>();
    BookSession book(context);
    QVERIFY(book.open(0));
    QVERIFY(!book.fileChecked());
    QVERIFY(!book.foundDamaged());

    QCOMPARE(book.checkFile().outcome, DiaryStore::FileCheck::Outcome::Damaged);
    QVERIFY(book.fileChecked());
    QCOMPARE(book.foundDamaged()->file, file);
    QVERIFY(!book.appendEntry(entryTitled("写不进去")));

    // Another book is checked anew; coming back finds what was found before.
    QVERIFY(book.open(1));
    QVERIFY(!book.fileChecked());
    QCOMPARE(book.checkFile().outcome, DiaryStore::FileCheck::Outcome::Sound);
    QVERIFY(book.open(0));
    QVERIFY(!book.fileChecked());
    const DiaryStore::FileCheck again = book.checkFile();
    QCOMPARE(again.outcome, DiaryStore::FileCheck::Outcome::Damaged);
    QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files).size(), 2);
    QVERIFY(shelf.dir.fatal.calls.empty());
}

// The book that takes a deleted book's place in the registry is another book, not a new record
// of the deleted one: its listeners hear of a deletion and of another book, never of a rename.
void TestBookSession::deletedBookMakesWayForAnother() {
    const OwnTrash trash;
    Shelf shelf;
    QVERIFY(shelf.ok);
    BookSession book(shelf.dir.context());
    QVERIFY(book.open(0));
    QCOMPARE(book.entryCount(), 2);
    Spies spies(book);
    QSignalSpy deleted(&book, &BookSession::bookDeleted);

    QCOMPARE(book.deleteCurrent().outcome, BookShelf::Outcome::Done);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.front().front().value<BookRecord>(), defaultBook());
    QCOMPARE(spies.counts(), QList<int>({1, 0, 0, 0}));
    QCOMPARE(book.position(), 0);
    QCOMPARE(book.record(), kSecond);
    QCOMPARE(book.entryCount(), 0);

    // The last book stays, and nothing is said.
    spies.clear();
    QCOMPARE(book.mayDelete(), BookShelf::Outcome::LastBook);
    QCOMPARE(book.deleteCurrent().outcome, BookShelf::Outcome::LastBook);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(spies.counts(), QList<int>({0, 0, 0, 0}));
    QCOMPARE(book.record(), kSecond);
}

QTEST_GUILESS_MAIN(TestBookSession)
#include "tst_book_session.moc"
