// Kills a process that keeps working on a program directory, again and again, and checks after
// every kill: appending entries, the book's file still opens and holds every acknowledged entry
// whole and in order; making books, every registered book is whole and works; renaming a book,
// after the next start's mending it has all its entries under one name or the other; upgrading
// an entry file to a later layout, it is as it was or wholly upgraded, never in between.

#include "book_contents.h"
#include "book_shelf.h"
#include "crash_entry.h"
#include "diary_store.h"
#include "next_layouts.h"
#include "program_dir.h"
#include "sqlite_handle.h"
#include "table_session.h"
#include "whole_file.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;

namespace {

constexpr int kKills = 24;
constexpr int kBookKills = 50;
// Only guards against a child that hangs before its first entry; never a measure of speed.
constexpr int kFirstLineWaitMs = 120000;

quint32 chooseSeed() {
    bool ok = false;
    const quint32 fromEnvironment = qEnvironmentVariable("WENDLOW_CRASH_SEED").toUInt(&ok);
    return ok ? fromEnvironment : QRandomGenerator::global()->generate();
}

// The numbers in the complete lines of `output`; a line cut by the kill is not an
// acknowledgement.
bool parseAcknowledged(const QByteArray& output, std::vector<int>* numbers) {
    const qsizetype end = output.lastIndexOf('\n');
    if (end < 0) {
        return true;
    }
    for (const QByteArray& line : output.left(end).split('\n')) {
        bool ok = false;
        const int n = line.toInt(&ok);
        if (!ok) {
            return false;
        }
        numbers->push_back(n);
    }
    return true;
}

// Starts the crash child with these arguments, waits for its first acknowledgement, lets it go on
// for `delayMs` and kills it. The complete lines it wrote; a failure message in `failure`.
QByteArray runAndKill(const QStringList& arguments, int delayMs, QString* failure) {
    QProcess child;
    child.setProgram(QStringLiteral(CRASH_CHILD));
    child.setArguments(arguments);
    child.start();
    if (!child.waitForStarted()) {
        *failure = child.errorString();
        return {};
    }
    QByteArray output;
    const QDeadlineTimer guard(kFirstLineWaitMs);
    while (!output.contains('\n')) {
        if (!child.waitForReadyRead(int(guard.remainingTime()))) {
            child.kill();
            child.waitForFinished();
            *failure = QStringLiteral("the child acknowledged nothing: %1")
                           .arg(QString::fromUtf8(child.readAllStandardError()));
            return {};
        }
        output += child.readAllStandardOutput();
    }
    QThread::msleep(ulong(delayMs));
    child.kill();
    child.waitForFinished(-1);
    output += child.readAllStandardOutput();
    if (child.exitStatus() != QProcess::CrashExit) {
        *failure = QStringLiteral("the child ended by itself with %1: %2")
                       .arg(child.exitCode())
                       .arg(QString::fromUtf8(child.readAllStandardError()));
    }
    return output.left(output.lastIndexOf('\n') + 1);
}

// The leftover temporary files anywhere below `dir`.
QStringList temporariesBelow(const QString& dir) {
    QStringList found;
    for (const QString& file : treeOf(dir)) {
        if (isLeftoverTemporary(file)) {
            found << file;
        }
    }
    return found;
}

// A registered book is whole when its folder is there and its file opens with its key and is
// sound throughout.
bool isWholeBook(const DataContext& context, const Text& name) {
    TableSession<EntryField> table(nullptr, DiaryStore(context).entryFilePath(name));
    return table && table.isIntact();
}

} // namespace

class TestCrash : public QObject {
    Q_OBJECT

  private slots:
    void killedAppendsLeaveWholeEntriesInOrder();
    void killedCreationsLeaveNoHalfMadeBook();
    void killedRenamesLoseNoEntry();
    void killedUpgradesLeaveTheFileBeforeOrAfter();

  private:
    // Checks the file: it opens, entries 1..count are the child's entries in order, and every
    // acknowledged entry is among them. Only entries from `firstToRead` on are read whole; the
    // earlier ones were read after an earlier kill and their titles are checked again.
    void verifyBook(DiaryStore& store, const Text& book, int lastAcknowledged, int firstToRead);
};

void TestCrash::verifyBook(DiaryStore& store, const Text& book, int lastAcknowledged,
                           int firstToRead) {
    const int count = store.countEntries(book);
    QVERIFY2(count >= lastAcknowledged,
             qPrintable(QStringLiteral("%1 entries in the file, but entry %2 was acknowledged")
                            .arg(count)
                            .arg(lastAcknowledged)));
    if (count == 0) {
        return;
    }
    const std::optional<DiaryEntry> last = entryAt(store, book, count - 1);
    QVERIFY2(last.has_value(), "the file does not open after the kill");
    QCOMPARE(last->title, crashEntry(count).title);

    const std::vector<Text> titles = entryTitles(store, book);
    QCOMPARE(titles.size(), size_t(count));
    for (int i = 0; i < count; ++i) {
        QCOMPARE(titles[size_t(i)], crashEntry(i + 1).title);
    }
    for (int i = std::max(0, firstToRead - 1); i < count; ++i) {
        const std::optional<DiaryEntry> entry = entryAt(store, book, i);
        QVERIFY(entry.has_value());
        if (*entry != crashEntry(i + 1)) {
            QFAIL(qPrintable(QStringLiteral("entry %1 is not whole").arg(i + 1)));
        }
    }
}

void TestCrash::killedAppendsLeaveWholeEntriesInOrder() {
    ProgramDir dir;
    QVERIFY(dir.isValid());
    const Text book = gbk("崩溃试验");
    DiaryStore store(dir.context());

    const quint32 seed = chooseSeed();
    qInfo("random seed %u (set WENDLOW_CRASH_SEED to repeat a run)", seed);
    QRandomGenerator random(seed);

    std::vector<int> acknowledged;
    int checkedUpTo = 0; // entries read whole after earlier kills
    for (int kill = 0; kill < kKills; ++kill) {
        const int delayMs = random.bounded(5, 201);
        QString failure;
        const QByteArray output =
            runAndKill({QStringLiteral("entries"), dir.path(), toUnicode(book)}, delayMs, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        std::vector<int> numbers;
        QVERIFY2(parseAcknowledged(output, &numbers), output.constData());
        QVERIFY(!numbers.empty());
        // Each run goes on after the last entry in the file, numbering entries by position.
        QCOMPARE(numbers.front(), checkedUpTo + 1);
        for (size_t i = 1; i < numbers.size(); ++i) {
            QCOMPARE(numbers[i], numbers[i - 1] + 1);
        }
        acknowledged.insert(acknowledged.end(), numbers.begin(), numbers.end());

        verifyBook(store, book, acknowledged.back(), checkedUpTo + 1);
        if (QTest::currentTestFailed()) {
            qInfo("failed after kill %d, %d ms after the first entry", kill, delayMs);
            return;
        }
        checkedUpTo = store.countEntries(book);
    }
    qInfo("%d kills, %zu entries acknowledged, %d in the file", kKills, acknowledged.size(),
          store.countEntries(book));

    // Finally every entry once more, whole, from a file that nothing holds open any more.
    verifyBook(store, book, acknowledged.back(), 1);
}

// A kill at any moment of making a book leaves either no new book or a whole one: every
// registered book opens with its key, and after the next start's mending nothing half-made is
// left that would block its name.
void TestCrash::killedCreationsLeaveNoHalfMadeBook() {
    ProgramDir dir;
    QVERIFY(BookRegistry(dir.context()).ensureRegistry().usable());
    const quint32 seed = chooseSeed();
    qInfo("random seed %u (set WENDLOW_CRASH_SEED to repeat a run)", seed);
    QRandomGenerator random(seed);

    int acknowledged = 0; // the last book whose making was acknowledged
    int next = 1;         // the book the next run makes first: the registry's count
    int broken = 0;
    for (int kill = 0; kill < kBookKills; ++kill) {
        const int delayMs = random.bounded(0, 60);
        QString failure;
        const QByteArray output =
            runAndKill({QStringLiteral("create"), dir.path()}, delayMs, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        for (const QByteArray& line : output.split('\n')) {
            if (!line.isEmpty()) {
                QCOMPARE(line.toInt(), next);
                acknowledged = next++;
            }
        }

        // What the next start does first.
        BookShelf(dir.context()).recover();
        const std::vector<Text> names = BookRegistry(dir.context()).listBookNames();
        QVERIFY2(int(names.size()) >= acknowledged + 1,
                 qPrintable(QStringLiteral("%1 books registered, %2 acknowledged")
                                .arg(names.size() - 1)
                                .arg(acknowledged)));
        next = int(names.size());
        for (size_t i = 1; i < names.size(); ++i) {
            QCOMPARE(names[i], crashBookName(int(i)));
            if (!isWholeBook(dir.context(), names[i])) {
                ++broken;
                qWarning("book %zu is registered but not whole after kill %d", i, kill);
            }
        }
        // At most the book being made when the kill came has a folder and no record, and that
        // folder does not keep its name from being given; its temporary files go when it is.
        const Text halfMade = crashBookName(int(names.size()));
        QStringList temporaries = temporariesBelow(dir.path());
        temporaries.removeIf([&](const QString& file) {
            return file.startsWith(toUnicode(halfMade) + QLatin1Char('/'));
        });
        QCOMPARE(temporaries, QStringList());
        QVERIFY(DiaryStore(dir.context()).folderUse(halfMade) != DiaryStore::FolderUse::Taken);
        QVERIFY(!QFileInfo::exists(dir.path(toUnicode(crashBookName(int(names.size()) + 1)))));
    }
    qInfo("%d kills while making books: %d books acknowledged, %zu registered, %d broken",
          kBookKills, acknowledged, BookRegistry(dir.context()).listBookNames().size() - 1, broken);
    QCOMPARE(broken, 0);
    // Every book takes an entry.
    for (const Text& name : BookRegistry(dir.context()).listBookNames()) {
        QVERIFY(DiaryStore(dir.context()).appendEntry(name, crashEntry(1)));
    }
}

// A kill at any moment of renaming a book loses none of its entries: after the next start's
// mending it opens under the name it had or the one it was being given, with everything in it,
// and the names and folders agree.
void TestCrash::killedRenamesLoseNoEntry() {
    ProgramDir dir;
    QVERIFY(BookRegistry(dir.context()).ensureRegistry().usable());
    const Text first = gbk("甲本");
    QCOMPARE(
        BookShelf(dir.context()).createBook({first, gbk("小明"), gbk("留言"), 7, Text()}).outcome,
        BookShelf::Outcome::Done);
    constexpr int kEntries = 5;
    for (int n = 1; n <= kEntries; ++n) {
        QVERIFY(DiaryStore(dir.context()).appendEntry(first, crashEntry(n)));
    }
    const quint32 seed = chooseSeed();
    qInfo("random seed %u (set WENDLOW_CRASH_SEED to repeat a run)", seed);
    QRandomGenerator random(seed);

    Text name = first; // the name the book has after the last check
    int renames = 0;
    int lost = 0;
    for (int kill = 0; kill < kBookKills; ++kill) {
        const int delayMs = random.bounded(0, 40);
        QString failure;
        const QByteArray output =
            runAndKill({QStringLiteral("rename"), dir.path()}, delayMs, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        for (const QByteArray& line : output.split('\n')) {
            if (!line.isEmpty()) {
                QCOMPARE(fromUnicode(QString::fromUtf8(line)), nextRenameName(name));
                name = nextRenameName(name);
                ++renames;
            }
        }

        BookShelf(dir.context()).recover();
        const Text now = BookRegistry(dir.context()).readBook(1)->name;
        // The last acknowledged name, or the one the rename cut short was giving.
        QVERIFY2(now == name || now == nextRenameName(name),
                 qPrintable(toUnicode(now) + QStringLiteral(" after ") + toUnicode(name)));
        name = now;
        const int count = DiaryStore(dir.context()).countEntries(now);
        if (count != kEntries) {
            ++lost;
            qWarning("after kill %d the book %s holds %d entries", kill, qPrintable(toUnicode(now)),
                     count);
        }
        for (const Text& other : {gbk("甲本"), gbk("乙本"), gbk("丙本")}) {
            QCOMPARE(QFileInfo::exists(dir.path(toUnicode(other))), other == now);
        }
        QVERIFY(!QFileInfo::exists(BookShelf(dir.context()).renameIntentPath()));
        QCOMPARE(temporariesBelow(dir.path()), QStringList());
    }
    qInfo("%d kills while renaming: %d renames acknowledged, %d times entries missing", kBookKills,
          renames, lost);
    QCOMPARE(lost, 0);
    for (int n = 1; n <= kEntries; ++n) {
        QCOMPARE(entryAt(DiaryStore(dir.context()), name, n - 1), std::optional(crashEntry(n)));
    }
}

// A kill at any moment of an upgrade leaves the entry file as it was or wholly upgraded: its
// field list, its version and its tables agree, and every entry is whole.
void TestCrash::killedUpgradesLeaveTheFileBeforeOrAfter() {
    ProgramDir dir;
    const Text book = gbk("模板");
    DiaryStore store(dir.context());
    QVERIFY(store.createBookFiles(book));
    constexpr int kEntries = 30;
    for (int n = 1; n <= kEntries; ++n) {
        QVERIFY(store.appendEntry(book, crashEntry(n)));
    }
    QVERIFY(QFile::copy(store.entryFilePath(book), dir.path(QStringLiteral("template.edb"))));
    const QString file = dir.path(QStringLiteral("Diary.edb"));
    const TableLayout& old = entryTable();
    const quint32 seed = chooseSeed();
    qInfo("random seed %u (set WENDLOW_CRASH_SEED to repeat a run)", seed);
    QRandomGenerator random(seed);

    int before = 0;
    int after = 0;
    int rolledBack = 0; // kills that left an upgrade's journal behind
    for (int kill = 0; kill < kBookKills; ++kill) {
        const int delayMs = random.bounded(0, 40);
        QString failure;
        runAndKill({QStringLiteral("upgrade"), dir.path()}, delayMs, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        if (QFileInfo::exists(file + QStringLiteral("-journal"))) {
            ++rolledBack;
        }

        // Opened as this version opens it, which plays back what the kill left.
        RecordStore rs(nullptr);
        QVERIFY2(rs.open(file, old.alias, old.fileKey),
                 qPrintable(QStringLiteral("the file does not open after kill %1").arg(kill)));
        const size_t fields = rs.fields().size();
        const int version = rs.version();
        const bool upgraded = fields == nextEntryTable().fields.size();
        QVERIFY2((fields == old.fields.size() && version == 1) || (upgraded && version == 2),
                 qPrintable(QStringLiteral("%1 fields at version %2 after kill %3")
                                .arg(fields)
                                .arg(version)
                                .arg(kill)));
        if (upgraded) {
            ++after;
        } else {
            ++before;
        }
        QCOMPARE(rs.recordCount(), kEntries);
        const AddedFields added = addedFields(old);
        for (int i = 0; i < kEntries; ++i, rs.skip()) {
            const DiaryEntry expected = crashEntry(i + 1);
            QCOMPARE(rs.read(int(EntryField::Title)).text, expected.title);
            QCOMPARE(rs.read(int(EntryField::Content)).text, expected.content);
            if (upgraded) {
                QCOMPARE(rs.read(added.text).text, Text());
                QCOMPARE(rs.read(added.memo).text, Text());
                QCOMPARE(rs.read(added.integer).integer, 0);
            }
        }
        QVERIFY(rs.isIntact());
        QVERIFY(rs.close(old.alias));
        // The records' columns agree with the field list: the id, the mark and one column for
        // each field that is not a memo.
        Database db = Database::open(file, SQLITE_OPEN_READONLY);
        QCOMPARE(db.queryInteger("SELECT count(*) FROM pragma_table_info('wendlow_records')"),
                 upgraded ? 2 + 6 : 2 + 4);
    }
    qInfo("%d kills while upgrading: %d files left as they were (%d rolled back), %d upgraded",
          kBookKills, before, rolledBack, after);
}

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
