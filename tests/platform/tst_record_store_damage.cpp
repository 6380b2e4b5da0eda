/*
 * Checks that RecordStore refuses files that are not intact stores, and that it recovers the files
 * a crashed writer leaves behind. Helpers build good stores with makeStore, then spoil them with
 * raw bytes or through a separate SQLite connection, as another program would. A refusal is
 * checked by comparing snapshots of the directory before and after, so nothing may be written or
 * left beside the file. Most checks also require that the fatal handler given to the store was
 * never called. The crash helper holds a transaction open on one file so that its half-written
 * state and hot journal can be copied elsewhere before it rolls back.
 */
#include "record_rows.h"
#include "record_store.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QtTest>

#include <sqlite3.h>

#include <vector>

using namespace wendlow;
using namespace wendlow::test;
using namespace wendlow::test::records;

namespace {

// Starts with a numbered prefix so records differ, pads with repeats of what gbk returns, then
// cuts to exactly size; bodyOf(3, 10) pads "body 3\r\n" (8 long) and keeps its first 10, while a
// size under 8 cuts into the prefix itself.
Text bodyOf(int i, int size) {
    Text body = "body " + Text::number(i) + "\r\n";
    while (body.size() < size) {
        body += gbk("日记");
    }
    return body.left(size);
}

// `count` records: title "r<i>", count i, a memo of `memoSize` bytes.
std::vector<Row> numberedRows(int count, int memoSize) {
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        rows.push_back({"r" + Text::number(i), i, bodyOf(i, memoSize)});
    }
    return rows;
}

bool makeNumberedStore(const QString& path, int count, int memoSize) {
    return makeStore(path, numberedRows(count, memoSize));
}

// Runs SQL on a file through a plain connection, as another program would.
bool execSql(const QString& path, const char* sql) {
    // The CREATE flag lets damage cases build a foreign database at a path where nothing exists
    // yet.
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Close is evaluated before ok, so the handle is released even when open or exec failed.
    return sqlite3_close(db) == SQLITE_OK && ok;
}

// Seeded, so each damage case spoils a file with the same bytes on every run.
QByteArray noise(qsizetype size, quint32 seed) {
    QRandomGenerator gen(seed);
    QByteArray out(size, '\0');
    for (char& c : out) {
        c = static_cast<char>(gen.bounded(256));
    }
    return out;
}

enum class Damage {
    Garbage,
    Empty,
    HeaderThenGarbage,
    OtherLayout,
    ForeignWithOurMarker,
    MarkerAltered,
    MarkerMissing,
    NoFields,
    UnknownFieldKind,
    ColumnMissing,
    MemoTableMissing,
    Trigger,
    View,
    OtherIndex,
    OtherTable,
    MemoTableOfTextField,
    VersionNotANumber,
    VersionZero,
};

// Leaves at path a file spoiled in the given way; false when the file could not be made, so the
// test stops instead of checking an unspoiled file.
bool makeDamaged(Damage damage, const QString& path) {
    switch (damage) {
    case Damage::Garbage:
        return writeFile(path, noise(qsizetype{64} * 1024, 7));
    case Damage::Empty:
        return writeFile(path, {});
    case Damage::HeaderThenGarbage: {
        if (!makeNumberedStore(path, 20, 100)) {
            return false;
        }
        const QByteArray bytes = readFile(path);
        // The first 100 bytes are the SQLite header; the noise that follows is as long as the
        // rest, so the file keeps its size and still looks like a database at first glance.
        return writeFile(path, bytes.left(100) + noise(bytes.size() - 100, 11));
    }
    case Damage::OtherLayout:
        return execSql(path, "CREATE TABLE notes(id INTEGER PRIMARY KEY, title TEXT, body BLOB);"
                             "INSERT INTO notes VALUES(1, 'a', x'00ff');");
    case Damage::ForeignWithOurMarker:
        return execSql(path, "CREATE TABLE wendlow_meta(key TEXT PRIMARY KEY, value BLOB);"
                             "INSERT INTO wendlow_meta VALUES('format', 'wendlow-records-1');"
                             "INSERT INTO wendlow_meta VALUES('password', '');");
    case Damage::MarkerAltered:
        return makeNumberedStore(path, 3, 10) &&
               execSql(path, "UPDATE wendlow_meta SET value = 'wendlow-records-0'"
                             " WHERE key = 'format'");
    case Damage::MarkerMissing:
        return makeNumberedStore(path, 3, 10) &&
               execSql(path, "DELETE FROM wendlow_meta WHERE key = 'format'");
    case Damage::NoFields:
        return makeNumberedStore(path, 3, 10) && execSql(path, "DELETE FROM wendlow_fields");
    case Damage::UnknownFieldKind:
        return makeNumberedStore(path, 3, 10) &&
               execSql(path, "UPDATE wendlow_fields SET kind = 99 WHERE no = 2");
    // f2 is the column of the second field, Count; the third field, Body, is a memo with its own
    // wendlow_memo_3 table.
    case Damage::ColumnMissing:
        return makeNumberedStore(path, 3, 10) &&
               execSql(path, "ALTER TABLE wendlow_records DROP COLUMN f2");
    case Damage::MemoTableMissing:
        return makeNumberedStore(path, 3, 10) && execSql(path, "DROP TABLE wendlow_memo_3");
    // Whatever someone else added to the schema would act on, or beside, the program's writes.
    case Damage::Trigger:
        return makeNumberedStore(path, 3, 10) &&
               execSql(path, "CREATE TRIGGER wipe AFTER INSERT ON wendlow_records"
                             " BEGIN DELETE FROM wendlow_memo_3; END;");
    case Damage::View:
        return makeNumberedStore(path, 3, 10) &&
               execSql(path, "CREATE VIEW titles AS SELECT f1 FROM wendlow_records");
    case Damage::OtherIndex:
        return makeNumberedStore(path, 3, 10) &&
               execSql(path, "CREATE INDEX by_title ON wendlow_records(f1)");
    case Damage::OtherTable:
        return makeNumberedStore(path, 3, 10) && execSql(path, "CREATE TABLE notes(x)");
    case Damage::MemoTableOfTextField:
        // Field 1 is the fixed-text Title, so a memo table under its number does not belong to the
        // store.
        return makeNumberedStore(path, 3, 10) &&
               execSql(path, "CREATE TABLE wendlow_memo_1(id INTEGER PRIMARY KEY, data BLOB)");
    case Damage::VersionNotANumber:
        return makeNumberedStore(path, 3, 10) &&
               execSql(path, "INSERT OR REPLACE INTO wendlow_meta VALUES('version', 'two')");
    case Damage::VersionZero:
        return makeNumberedStore(path, 3, 10) &&
               execSql(path, "INSERT OR REPLACE INTO wendlow_meta VALUES('version', '0')");
    }
    // Reached only for a value outside the enum.
    return false;
}

// Leaves at `copy` what a writer killed in the middle of its transaction leaves behind: the
// file with some of the changes already in it, and its hot journal. Returns the bytes the file
// had before the transaction, or nothing when the writer did not reach the file.
QByteArray makeCrashedCopy(const QString& live, const QString& copy) {
    // 200 records of 3000-byte memos give the transaction more changed pages than a 10-page cache
    // holds.
    if (!makeNumberedStore(live, 200, 3000)) {
        return {};
    }
    QByteArray before = readFile(live);
    sqlite3* db = nullptr;
    // Without CREATE, a failed makeStore cannot slip through as a new empty database.
    if (sqlite3_open_v2(QFile::encodeName(live).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return {};
    }
    // A small cache makes the writer spill changed pages into the file before it commits.
    bool ok = sqlite3_exec(db,
                           "PRAGMA cache_size = 10; BEGIN;"
                           "UPDATE wendlow_memo_3 SET data = zeroblob(3000);"
                           "DELETE FROM wendlow_records WHERE id > 1;",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    // Name of the rollback journal SQLite keeps beside the file while a transaction is open.
    const QString journal = QStringLiteral("-journal");
    // Copied while the transaction is still open, so the copy holds the spilled pages and the
    // journal that can undo them; the rollback afterwards restores only live.
    ok = ok && QFile::copy(live, copy) && QFile::copy(live + journal, copy + journal);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // If no page reached the file or the journal is empty, the copy would not show a crash, so
    // nothing is returned and the caller fails its check.
    if (!ok || readFile(copy) == before || QFileInfo(copy + journal).size() == 0) {
        return {};
    }
    return before;
}

} // namespace

// Lets the data table hold Damage values in its column.
Q_DECLARE_METATYPE(Damage)

class TestRecordStoreDamage : public QObject {
    Q_OBJECT

  private slots:
    void damagedFileIsNotOpened_data();
    void damagedFileIsNotOpened();
    void truncatedStore();
    void damagedOlderFileIsNotUpgraded();
    void leftoverJournalIsRolledBack();
    void createIgnoresLeftoverJournal();
};

void TestRecordStoreDamage::damagedFileIsNotOpened_data() {
    QTest::addColumn<Damage>("damage");

    QTest::newRow("garbage bytes") << Damage::Garbage;
    QTest::newRow("empty file") << Damage::Empty;
    QTest::newRow("database header, then garbage") << Damage::HeaderThenGarbage;
    QTest::newRow("database of another layout") << Damage::OtherLayout;
    QTest::newRow("foreign database carrying our marker") << Damage::ForeignWithOurMarker;
    QTest::newRow("marker altered") << Damage::MarkerAltered;
    QTest::newRow("marker missing") << Damage::MarkerMissing;
    QTest::newRow("no fields") << Damage::NoFields;
    QTest::newRow("field of unknown kind") << Damage::UnknownFieldKind;
    QTest::newRow("column of a field missing") << Damage::ColumnMissing;
    QTest::newRow("memo table missing") << Damage::MemoTableMissing;
    QTest::newRow("a trigger") << Damage::Trigger;
    QTest::newRow("a view") << Damage::View;
    QTest::newRow("an index of someone else") << Damage::OtherIndex;
    QTest::newRow("a table of someone else") << Damage::OtherTable;
    QTest::newRow("a memo table of a text field") << Damage::MemoTableOfTextField;
    QTest::newRow("version not a number") << Damage::VersionNotANumber;
    QTest::newRow("version 0") << Damage::VersionZero;
}

void TestRecordStoreDamage::damagedFileIsNotOpened() {
    QFETCH(Damage, damage);

    TempDir dir;
    QVERIFY(dir.isValid());
    const QString good = dir.path(QStringLiteral("good.edb"));
    const QString path = dir.path(QStringLiteral("t.edb"));
    // A good store opened first shows that a refused open leaves the session it joins untouched.
    QVERIFY(makeNumberedStore(good, 2, 10));
    QVERIFY(makeDamaged(damage, path));
    const auto before = snapshot(dir.path());

    RecordStore rs(dir.fatal.handler());
    QVERIFY(rs.open(good, "g", ""));
    QVERIFY(rs.skip());
    // Trying twice shows that a failed attempt leaves no state behind that would change the next.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QVERIFY(!rs.open(path, "t", ""));
        QCOMPARE(rs.lastOpenStatus(), OpenStatus::NotARecordStore);
        QCOMPARE(snapshot(dir.path()), before);
    }
    // The session is as it was: the good table is still current, where it was.
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(rs.position(), 1);
    QCOMPARE(rs.read(kTitle).text, Text("r1"));
    // The refused file was never added under its name "t".
    QVERIFY(!rs.setCurrent("t"));
    QVERIFY(rs.close("g"));
    QCOMPARE(snapshot(dir.path()), before);
    QVERIFY(dir.fatal.calls.empty());
}

void TestRecordStoreDamage::truncatedStore() {
    TempDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.path(QStringLiteral("t.edb"));
    // 3000 records of 300-byte memos make a file large enough that cutting it in half removes real
    // data pages.
    QVERIFY(makeNumberedStore(path, 3000, 300));
    const QByteArray whole = readFile(path);
    QVERIFY(writeFile(path, whole.left(whole.size() / 2)));
    const auto before = snapshot(dir.path());

    RecordStore rs(dir.fatal.handler());
    // Either outcome is allowed, but a refusal must leave the directory as it was.
    if (!rs.open(path, "t", "")) {
        QCOMPARE(rs.lastOpenStatus(), OpenStatus::NotARecordStore);
        QCOMPARE(snapshot(dir.path()), before);
        return;
    }
    // Opened after all: every record can be walked, whatever the values turn out to be.
    const int count = rs.recordCount();
    // Only reads must not stop the walk; their values are not checked.
    for (int i = 0; i < count; ++i) {
        rs.read(kTitle);
        rs.read(kCount);
        rs.read(kBody);
        rs.skip();
    }
    rs.close("t");
}

// Damage where opening does not look would be carried into an upgraded file, and the file
// written while damaged: an older file is checked throughout before it is upgraded.
void TestRecordStoreDamage::damagedOlderFileIsNotUpgraded() {
    TempDir dir;
    const QString path = dir.path(QStringLiteral("t.edb"));
    QVERIFY(makeNumberedStore(path, 200, 3000));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Lands 100 bytes past a 4096-byte boundary in the middle; for a 700000-byte file,
        // 700000/4096 = 170, /2 = 85, *4096 = 348160, +100 = 348260.
        QVERIFY(file.seek(file.size() / 4096 / 2 * 4096 + 100));
        QVERIFY(file.write(noise(3000, 5)) == 3000);
    }
    const auto before = snapshot(dir.path());
    std::vector<FieldSpec> later = diaryFields();
    // One field beyond the stored ones, so opening with version 2 asks for an upgrade.
    later.push_back({"Mood", FieldKind::FixedText, 20});

    RecordStore rs(dir.fatal.handler());
    QVERIFY2(rs.open(path, "t", ""), "opening alone does not meet the damage");
    // Opening with the stored fields succeeds, but the store reports that it is not intact.
    QVERIFY(!rs.isIntact());
    rs.rollback("t");
    // The upgrade reads the whole file, meets the damage and refuses before writing anything.
    QVERIFY(!rs.open(path, "t", "", later, 2));
    QCOMPARE(rs.lastOpenStatus(), OpenStatus::NotARecordStore);
    QCOMPARE(snapshot(dir.path()), before);
    QVERIFY(dir.fatal.calls.empty());
}

void TestRecordStoreDamage::leftoverJournalIsRolledBack() {
    TempDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.path(QStringLiteral("t.edb"));
    const QByteArray before = makeCrashedCopy(dir.path(QStringLiteral("live.edb")), path);
    QVERIFY2(!before.isEmpty(), "could not leave a half-written file with its journal");

    RecordStore rs(dir.fatal.handler());
    // Opening plays the hot journal back, so all 200 original rows are read despite the partial
    // update and delete.
    QVERIFY(rs.open(path, "t", ""));
    QCOMPARE(rowsOf(rs), rowTexts(numberedRows(200, 3000)));
    QVERIFY(rs.close("t"));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
    // Byte-for-byte equal to the file before the crashed transaction began.
    QCOMPARE(readFile(path), before);
    QVERIFY(dir.fatal.calls.empty());
}

void TestRecordStoreDamage::createIgnoresLeftoverJournal() {
    TempDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.path(QStringLiteral("t.edb"));
    QVERIFY2(!makeCrashedCopy(dir.path(QStringLiteral("live.edb")), path).isEmpty(),
             "could not leave a half-written file with its journal");

    // The journal belongs to the file being replaced; played back into the new one it would
    // mix old pages into it.
    const std::vector<FieldSpec> fields{{"Name", FieldKind::FixedText, 20}};
    // The journal is gone once the file is replaced, so it can no longer be played back.
    QVERIFY(RecordStore::create(path, fields));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));

    RecordStore rs(dir.fatal.handler());
    QVERIFY(rs.open(path, "t", ""));
    QCOMPARE(rs.recordCount(), 0);
    QCOMPARE(rs.fields().size(), size_t(1));
    QCOMPARE(rs.fields()[0].name, Text("Name"));
    QVERIFY(rs.addBlankRecord());
    // Writing "name" reaches the field "Name", so this write shows field names matched regardless
    // of case.
    QVERIFY(rs.write("name", FieldValue::ofText("new")));
    QVERIFY(rs.close("t"));
    QVERIFY(rs.open(path, "t", ""));
    // Read by field number after reopening, so the value was committed by close.
    QCOMPARE(rs.read(1).text, Text("new"));
    QVERIFY(dir.fatal.calls.empty());
}

QTEST_GUILESS_MAIN(TestRecordStoreDamage)
#include "tst_record_store_damage.moc"
