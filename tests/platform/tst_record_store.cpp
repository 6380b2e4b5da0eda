/*
 * Exercises RecordStore, a session that opens table files under aliases and keeps one of them
 * current. On the current table it moves between records and reads, writes, marks, purges, adds
 * and commits them. Every test builds its files in a temporary directory with the test_support
 * helpers and gives each session the fixture's fatal handler. The handler's recorded calls show
 * whether a misuse was reported, and almost every test ends by requiring that list to be empty.
 * Closing a table or destroying the session keeps its work, while rollback leaves the directory as
 * it was before the changes.
 */
#include "record_rows.h"
#include "record_store.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QtTest>

#include <algorithm>
#include <vector>

using namespace wendlow;
using namespace wendlow::test;
using namespace wendlow::test::records;

Q_DECLARE_METATYPE(wendlow::FieldSpec)
Q_DECLARE_METATYPE(wendlow::FieldValue)
Q_DECLARE_METATYPE(wendlow::OpenStatus)

namespace {

using FieldList = std::vector<FieldSpec>;

// Three rows whose titles, counts and memos all differ. They are the default table, and rowsOf
// shows them as "A 1 alpha", "B 2 beta", "C 3 gamma".
std::vector<Row> threeRows() {
    return {{"A", 1, "alpha"}, {"B", 2, "beta"}, {"C", 3, "gamma"}};
}

// The first `count` rows of threeRows. count must stay within 0 to 3, because a larger resize
// would pad with default rows.
std::vector<Row> firstRows(int count) {
    std::vector<Row> rows = threeRows();
    rows.resize(size_t(count));
    return rows;
}

// The title of every record in the current table, in order, gathered by eachRecord calling the
// lambda.
QByteArrayList titles(RecordStore& rs) {
    return eachRecord(rs, [&rs] { return rs.read(kTitle).text; });
}

// A temporary directory holding the table t.edb, and a session that works on it as "t".
class TableFixture : public TempDir {
  public:
    // Members initialise after the TempDir base. Both the file path and the session's fatal
    // handler therefore come from a directory that already exists.
    const QString file = path(QStringLiteral("t.edb"));
    RecordStore rs{fatal.handler()};

    // Writes the table with `rows` and opens it; false when either failed.
    bool open(const std::vector<Row>& rows = threeRows()) {
        // isValid comes first, so a failed temporary directory stops before makeStore. The table
        // opens under alias "t" with an empty password, matching makeStore's default.
        return isValid() && makeStore(file, rows) && rs.open(file, "t", "");
    }
    // Keeps the work and opens the table again, at its first record.
    bool reopen() { return rs.close("t") && rs.open(file, "t", ""); }
};

} // namespace

class TestRecordStore : public QObject {
    Q_OBJECT

  private slots:
    void createChecksFieldList_data();
    void createChecksFieldList();

    void openStartsAtFirstRecord();
    void openRefusalChangesNothing_data();
    void openRefusalChangesNothing();

    void emptyTable();
    void addBlankRecordAppendsEmptyRecord();
    void skip_data();
    void skip();
    void readAndWriteOutsideRecords_data();
    void readAndWriteOutsideRecords();

    void purgeRemovesMarkedRecords_data();
    void purgeRemovesMarkedRecords();
    void purgedMemoDoesNotReturn();
    void purgeGivesSpaceBack();

    void writeTextCutsToWidth_data();
    void writeTextCutsToWidth();
    void memoKeepsBytesExactly();
    void writeNumbers_data();
    void writeNumbers();
    void writeRefusals();
    void fieldNamesMatchIgnoringCase_data();
    void fieldNamesMatchIgnoringCase();
    void manyRecordsReadAfterWritesAndPurge();
    void keysStayWithTheirRecords();
    void keysAreNeverGivenTwice();
    void scanTextVisitsEveryValueInFileOrder();

    void fatalErrors_data();
    void fatalErrors();

    void closeKeepsAndRollbackDrops_data();
    void closeKeepsAndRollbackDrops();
    void closeUnknownAliasAndCurrent();
    void setCurrentSwitchesTables();
    void destroyingSessionCommitsAndReleases();
};

// Each row gives a field list, whether the target directory is missing, and whether create should
// accept it. Names are limited by bytes: 16 pass and 17 fail. Eight two-byte characters make 16
// bytes, while nine make 18. Names clash when they match ignoring ASCII case, a text width must be
// at least 1, and an empty list is refused.
void TestRecordStore::createChecksFieldList_data() {
    QTest::addColumn<FieldList>("fields");
    QTest::addColumn<bool>("inMissingDir");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("program layout") << diaryFields() << false << true;
    QTest::newRow("one narrow text field")
        << FieldList{{gbk("名字"), FieldKind::FixedText, 10}} << false << true;
    QTest::newRow("name of 16 bytes")
        << FieldList{{gbk("一二三四五六七八"), FieldKind::FixedText, 20}} << false << true;
    QTest::newRow("name of 17 bytes")
        << FieldList{{"abcdefghijklmnopq", FieldKind::FixedText, 20}} << false << false;
    QTest::newRow("two-byte name of 18 bytes")
        << FieldList{{gbk("一二三四五六七八九"), FieldKind::Integer, 0}} << false << false;
    QTest::newRow("same name in other case")
        << FieldList{{"Title", FieldKind::FixedText, 20}, {"TITLE", FieldKind::Integer, 0}} << false
        << false;
    // 丄 and 乤 differ only in a trail byte that looks like an ASCII letter.
    QTest::newRow("names differing in a trail byte")
        << FieldList{{"\x81\x41", FieldKind::FixedText, 20}, {"\x81\x61", FieldKind::Integer, 0}}
        << false << true;
    QTest::newRow("text width 0") << FieldList{{"Title", FieldKind::FixedText, 0}} << false
                                  << false;
    QTest::newRow("text width 1") << FieldList{{"Title", FieldKind::FixedText, 1}} << false << true;
    QTest::newRow("no fields") << FieldList{} << false << false;
    QTest::newRow("missing directory") << diaryFields() << true << false;
}

void TestRecordStore::createChecksFieldList() {
    QFETCH(FieldList, fields);
    QFETCH(bool, inMissingDir);
    QFETCH(bool, accepted);

    TempDir dir;
    QVERIFY(dir.isValid());
    const QString path = inMissingDir ? dir.path(QStringLiteral("nowhere/t.edb"))
                                      : dir.path(QStringLiteral("t.edb"));
    // A filled table with a password sits where the new one goes, unless the directory is
    // missing.
    if (!inMissingDir) {
        // The old table has a password. When the new file opens with "", that shows create
        // replaced the file rather than keeping the old one.
        QVERIFY(makeStore(path, threeRows(), "pw"));
    }
    // Taken before create, so a refusal can be shown to have left every file as it was.
    const auto before = snapshot(dir.path());

    QCOMPARE(RecordStore::create(path, fields), accepted);

    // A refused create must leave the directory exactly as snapshotted and must not create the
    // missing directory.
    if (!accepted) {
        QCOMPARE(snapshot(dir.path()), before);
        QVERIFY(!QFileInfo::exists(dir.path(QStringLiteral("nowhere"))));
        return;
    }
    // Only t.edb is present afterwards, so create left no other files behind.
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("t.edb")});
    RecordStore rs(dir.fatal.handler());
    QVERIFY2(rs.open(path, "t", ""), "the new file has no password");
    QCOMPARE(rs.recordCount(), 0);
    const FieldList stored = rs.fields();
    QCOMPARE(stored.size(), fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        QCOMPARE(stored[i].name, fields[i].name);
        QCOMPARE(stored[i].kind, fields[i].kind);
        // Width is compared only for fixed text. The other kinds were given width 0, and what they
        // store for it isn't pinned.
        if (fields[i].kind == FieldKind::FixedText) {
            QCOMPARE(stored[i].width, fields[i].width);
        }
    }
    QVERIFY(dir.fatal.calls.empty());
}

// A wrong password fails with WrongPassword and leaves the alias free, since the next open under
// "t" succeeds. A successful open starts at position 0.
void TestRecordStore::openStartsAtFirstRecord() {
    TableFixture f;
    QVERIFY(f.isValid());
    QVERIFY(makeStore(f.file, threeRows(), gbk("秘密")));

    RecordStore& rs = f.rs;
    QVERIFY(!rs.open(f.file, "t", gbk("秘钥")));
    QCOMPARE(rs.lastOpenStatus(), OpenStatus::WrongPassword);
    QVERIFY(rs.open(f.file, "t", gbk("秘密")));
    QCOMPARE(rs.lastOpenStatus(), OpenStatus::Ok);
    QCOMPARE(rs.position(), 0);
    QCOMPARE(rs.recordCount(), 3);
    QCOMPARE(rs.read(kTitle).text, Text("A"));
    QCOMPARE(rs.read(kCount).integer, 1);
    QCOMPARE(rs.read(kBody).text, Text("alpha"));
    QVERIFY(f.fatal.calls.empty());
}

// Lists every way an open can be refused, each with its OpenStatus. Aliases clash ignoring case
// ("T" against "t"), and "sub/../t.edb" is the same file as t.edb. A directory counts as Missing.
void TestRecordStore::openRefusalChangesNothing_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<Text>("alias");
    QTest::addColumn<Text>("password");
    QTest::addColumn<bool>("otherSession");
    QTest::addColumn<OpenStatus>("expected");

    // t.edb is held open as "t" throughout; b.edb has a password, c.edb none.
    const Text none;
    QTest::newRow("missing file") << "none.edb" << Text("n") << none << false
                                  << OpenStatus::Missing;
    QTest::newRow("a directory") << "sub" << Text("n") << none << false << OpenStatus::Missing;
    QTest::newRow("same path, other alias")
        << "t.edb" << Text("t2") << none << false << OpenStatus::AlreadyOpen;
    QTest::newRow("same file spelled another way")
        << "sub/../t.edb" << Text("t2") << none << false << OpenStatus::AlreadyOpen;
    QTest::newRow("same alias, other file")
        << "c.edb" << Text("T") << none << false << OpenStatus::AlreadyOpen;
    // A second session asking for the file held under the same alias gets Busy. The clashes inside
    // one session above give AlreadyOpen.
    QTest::newRow("held by another session")
        << "t.edb" << Text("t") << none << true << OpenStatus::Busy;
    QTest::newRow("wrong password")
        << "b.edb" << Text("b") << gbk("秘钥") << false << OpenStatus::WrongPassword;
    // A password given for a file that has none is refused just like a missing one.
    QTest::newRow("password for a file without one")
        << "c.edb" << Text("c") << Text("pw") << false << OpenStatus::WrongPassword;
    QTest::newRow("no password for a file with one")
        << "b.edb" << Text("b") << none << false << OpenStatus::WrongPassword;
}

void TestRecordStore::openRefusalChangesNothing() {
    QFETCH(QString, file);
    QFETCH(Text, alias);
    QFETCH(Text, password);
    QFETCH(bool, otherSession);
    QFETCH(OpenStatus, expected);

    TableFixture f;
    QVERIFY(f.open());
    QVERIFY(QDir(f.path()).mkdir(QStringLiteral("sub")));
    QVERIFY(makeStore(f.path(QStringLiteral("b.edb")), {{"B1", 1, "b"}}, gbk("秘密")));
    QVERIFY(makeStore(f.path(QStringLiteral("c.edb")), {{"C1", 1, "c"}}));
    RecordStore& holder = f.rs;
    QVERIFY(goTo(holder, 1));
    // Work not yet committed, which a failed open must not disturb.
    QVERIFY(holder.write("Title", FieldValue::ofText("changed")));
    // The snapshot is taken after the uncommitted write. The refused open must neither commit that
    // write nor change anything else on disk.
    const auto before = snapshot(f.path());

    RecordStore other(f.fatal.handler());
    // otherSession decides whether the holder itself or a second session makes the refused
    // attempt. Busy only comes up across sessions.
    RecordStore& trying = otherSession ? other : holder;
    QVERIFY(!trying.open(f.path(file), alias, password));
    QCOMPARE(trying.lastOpenStatus(), expected);

    QCOMPARE(snapshot(f.path()), before);
    if (otherSession) {
        // The refused session has no current table, so its count reads 0.
        QCOMPARE(other.recordCount(), 0);
    }
    // The holder still has its table current, where it was, and can work on it.
    QCOMPARE(holder.recordCount(), 3);
    QCOMPARE(holder.position(), 1);
    QCOMPARE(holder.read(kTitle).text, Text("changed"));
    QVERIFY(holder.write("Count", FieldValue::ofInteger(42)));
    QVERIFY(holder.close("t"));

    // Once the holder has let go, the file opens, also for a session refused before, with the
    // holder's work in it.
    RecordStore fresh(f.fatal.handler());
    RecordStore& reader = otherSession ? other : fresh;
    QVERIFY(reader.open(f.file, "t", ""));
    QCOMPARE(reader.lastOpenStatus(), OpenStatus::Ok);
    // Record 1 holds both the title written before the refused open and the count written after
    // it. The holder's work survived the refusal and was kept by close.
    QCOMPARE(rowsOf(reader), (QByteArrayList{"A 1 alpha", "changed 42 beta", "C 3 gamma"}));
    QVERIFY(f.fatal.calls.empty());
}

// An empty table sits at position 0, which is already past its end. goToLastRecord stays there and
// deleteRecord has nothing to mark. The first added record becomes position 0.
void TestRecordStore::emptyTable() {
    TableFixture f;
    QVERIFY(f.open({}));
    RecordStore& rs = f.rs;
    QCOMPARE(rs.recordCount(), 0);
    QCOMPARE(rs.position(), 0);
    rs.goToLastRecord();
    QCOMPARE(rs.position(), 0);
    QVERIFY(!rs.deleteRecord());
    QVERIFY(rs.addBlankRecord());
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.position(), 0);
    QVERIFY(f.fatal.calls.empty());
}

// deleteRecord only marks the record: the count stays 2 and A still reads. addBlankRecord appends
// after the last record and moves to it, with empty texts and 0.
void TestRecordStore::addBlankRecordAppendsEmptyRecord() {
    TableFixture f;
    QVERIFY(f.open({{"A", 1, "alpha"}, {"B", 2, "beta"}}));
    RecordStore& rs = f.rs;
    QVERIFY(rs.deleteRecord());
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(rs.read(kTitle).text, Text("A"));

    QVERIFY(rs.addBlankRecord());
    QCOMPARE(rs.recordCount(), 3);
    QCOMPARE(rs.position(), 2);
    QCOMPARE(rs.read(kTitle).text, Text());
    QCOMPARE(rs.read(kCount).integer, 0);
    QCOMPARE(rs.read(kBody).text, Text());

    // After a jump back to 0, goToLastRecord finds the appended record at 2. skip() with no
    // argument then moves one forward.
    QVERIFY(goTo(rs, 0));
    rs.goToLastRecord();
    QCOMPARE(rs.position(), 2);
    QVERIFY(goTo(rs, 0));
    QVERIFY(rs.skip());
    QCOMPARE(rs.position(), 1);
    QCOMPARE(rs.read(kBody).text, Text("beta"));
    QVERIFY(f.fatal.calls.empty());
}

// Positions run from -1, before the first record, to count, past the last. A skip that starts at
// the edge it heads for is refused and doesn't move. Any other skip moves and clamps to -1 or
// count: from 1 by 10 with 3 records, it ends at 3.
void TestRecordStore::skip_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("end");

    QTest::newRow("forward on empty") << 0 << 0 << 1 << false << 0;
    QTest::newRow("backward on empty") << 0 << 0 << -1 << false << 0;
    QTest::newRow("forward from count") << 3 << 3 << 1 << false << 3;
    QTest::newRow("backward from -1") << 3 << -1 << -1 << false << -1;
    QTest::newRow("forward within") << 3 << 0 << 2 << true << 2;
    QTest::newRow("forward from last to count") << 3 << 2 << 1 << true << 3;
    QTest::newRow("forward clamped at count") << 3 << 1 << 10 << true << 3;
    QTest::newRow("backward from first to -1") << 3 << 0 << -1 << true << -1;
    QTest::newRow("backward clamped at -1") << 3 << 2 << -10 << true << -1;
    QTest::newRow("forward from -1") << 3 << -1 << 1 << true << 0;
    QTest::newRow("backward from count") << 3 << 3 << -1 << true << 2;
}

void TestRecordStore::skip() {
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(int, n);
    QFETCH(bool, accepted);
    QFETCH(int, end);

    TableFixture f;
    QVERIFY(f.open(firstRows(count)));
    RecordStore& rs = f.rs;
    QCOMPARE(rs.recordCount(), count);
    QVERIFY(goTo(rs, start));

    QCOMPARE(rs.skip(n), accepted);
    QCOMPARE(rs.position(), end);
}

// Positions outside the records, including 0 in an empty table.
void TestRecordStore::readAndWriteOutsideRecords_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("where");

    QTest::newRow("before the first") << 3 << -1;
    QTest::newRow("past the last") << 3 << 3;
    QTest::newRow("empty table") << 0 << 0;
}

void TestRecordStore::readAndWriteOutsideRecords() {
    QFETCH(int, count);
    QFETCH(int, where);

    const std::vector<Row> rows = firstRows(count);
    TableFixture f;
    QVERIFY(f.open(rows));
    RecordStore& rs = f.rs;
    // Read a record first, so that a value left over from it would show.
    if (count > 0) {
        QCOMPARE(rs.read(kTitle).text, Text("A"));
        QCOMPARE(rs.read(kBody).text, Text("alpha"));
    }
    // Outside the records every read gives empty text and 0. write and deleteRecord are refused
    // there without a fatal call.
    QVERIFY(goTo(rs, where));
    QCOMPARE(rs.read(kTitle).text, Text());
    QCOMPARE(rs.read(kCount).integer, 0);
    QCOMPARE(rs.read(kBody).text, Text());

    QVERIFY(!rs.write("Title", FieldValue::ofText("X")));
    QVERIFY(!rs.write("Count", FieldValue::ofInteger(9)));
    QVERIFY(!rs.write("Body", FieldValue::ofText("X")));
    QVERIFY(!rs.deleteRecord());
    QCOMPARE(rs.recordCount(), count);
    // Reopen and purge. Had a refused write or delete been recorded anyway, it would show in the
    // rows or as a missing record.
    QVERIFY(f.reopen());

    QVERIFY(rs.purge());
    QCOMPARE(rowsOf(rs), rowTexts(rows));
    QVERIFY(f.fatal.calls.empty());
}

// Records marked by position, and the rows expected after purge, in order.
void TestRecordStore::purgeRemovesMarkedRecords_data() {
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<QByteArrayList>("remaining");

    QTest::newRow("first of three") << QList<int>{0} << QByteArrayList{"B 2 beta", "C 3 gamma"};
    QTest::newRow("middle") << QList<int>{1} << QByteArrayList{"A 1 alpha", "C 3 gamma"};
    QTest::newRow("last two") << QList<int>{1, 2} << QByteArrayList{"A 1 alpha"};
    QTest::newRow("all") << QList<int>{0, 1, 2} << QByteArrayList{};
    QTest::newRow("none") << QList<int>{} << rowTexts(threeRows());
}

void TestRecordStore::purgeRemovesMarkedRecords() {
    QFETCH(QList<int>, marked);
    QFETCH(QByteArrayList, remaining);

    TableFixture f;
    QVERIFY(f.open());
    RecordStore& rs = f.rs;
    for (int at : marked) {
        QVERIFY(goTo(rs, at));
        QVERIFY(rs.deleteRecord());
    }
    // Marking alone removes nothing.
    QCOMPARE(rs.recordCount(), 3);
    // Marked records keep reading with their values until purge.
    QCOMPARE(rowsOf(rs), rowTexts(threeRows()));

    QVERIFY(rs.purge());
    QCOMPARE(rs.recordCount(), int(remaining.size()));
    QCOMPARE(rowsOf(rs), remaining);
    // The purge result survives close and reopen.
    QVERIFY(f.reopen());
    QCOMPARE(rowsOf(rs), remaining);
    QVERIFY(f.fatal.calls.empty());
}

// Marks A at position 0 and C as the last record, so B alone remains and the next appended records
// take the places the purged last one had.
void TestRecordStore::purgedMemoDoesNotReturn() {
    TableFixture f;
    QVERIFY(f.open());
    RecordStore& rs = f.rs;
    QVERIFY(rs.deleteRecord());
    rs.goToLastRecord();
    QVERIFY(rs.deleteRecord());
    QVERIFY(rs.purge());
    QCOMPARE(titles(rs), QByteArrayList{"B"});

    // A record appended where the purged last one was must not inherit its memo.
    QVERIFY(rs.addBlankRecord());
    QCOMPARE(rs.read(kBody).text, Text());
    QVERIFY(rs.addBlankRecord());
    QCOMPARE(rs.read(kBody).text, Text());
    QVERIFY(f.reopen());
    // rowsOf shows a blank record as " 0 ": an empty title, 0 and an empty memo.
    QCOMPARE(rowsOf(rs), (QByteArrayList{"B 2 beta", " 0 ", " 0 "}));
    QVERIFY(rs.close("t"));

    // After close, neither purged memo's text is left anywhere in the file's bytes.
    const QByteArray bytes = readFile(f.file);
    QVERIFY(!bytes.contains("alpha"));
    QVERIFY(!bytes.contains("gamma"));
}

// 150 records with 10000-byte memos, over 1.5 MB of memo text. After purging all but the first,
// the file must shrink below a quarter of its size.
void TestRecordStore::purgeGivesSpaceBack() {
    std::vector<Row> rows;
    rows.reserve(150);
    for (int i = 0; i < 150; ++i) {
        rows.push_back({Text::number(i), i, Text(10000, char('a' + i % 26))});
    }
    TableFixture f;
    QVERIFY(f.isValid());
    QVERIFY(makeStore(f.file, rows));
    const qint64 fullSize = QFileInfo(f.file).size();

    RecordStore& rs = f.rs;
    QVERIFY(rs.open(f.file, "t", ""));
    // Starts at 1 so record 0 survives. recordCount stays 150 throughout, because marking removes
    // nothing.
    for (int i = 1; i < rs.recordCount(); ++i) {
        QVERIFY(goTo(rs, i));
        QVERIFY(rs.deleteRecord());
    }
    QVERIFY(rs.purge());
    QVERIFY(rs.close("t"));

    const qint64 purgedSize = QFileInfo(f.file).size();
    QVERIFY2(purgedSize * 4 < fullSize,
             qPrintable(QStringLiteral("%1 -> %2 bytes").arg(fullSize).arg(purgedSize)));
    QVERIFY(rs.open(f.file, "t", ""));
    QCOMPARE(rowsOf(rs), rowTexts({rows[0]}));
}

// Title is 20 bytes wide, and longer writes keep only their first 20 bytes. Ten two-byte
// characters fit exactly, and an eleventh is dropped.
void TestRecordStore::writeTextCutsToWidth_data() {
    QTest::addColumn<Text>("written");
    QTest::addColumn<Text>("expected");

    const Text twenty = "abcdefghijklmnopqrst";
    const Text chinese10 = gbk("一二三四五六七八九十");
    QTest::newRow("25 bytes") << twenty + "uvwxy" << twenty;
    QTest::newRow("exactly 20 bytes") << twenty << twenty;
    QTest::newRow("shorter") << Text("abc") << Text("abc");
    QTest::newRow("empty") << Text() << Text();
    QTest::newRow("ten two-byte characters") << chinese10 << chinese10;
    QTest::newRow("eleven two-byte characters") << chinese10 + gbk("百") << chinese10;
    // The cut falls between the two bytes of 中: its lead byte stays.
    QTest::newRow("cut through a character") << Text("abcdefghijklmnopqrs") + gbk("中文")
                                             << Text("abcdefghijklmnopqrs") + gbk("中").left(1);
}

void TestRecordStore::writeTextCutsToWidth() {
    QFETCH(Text, written);
    QFETCH(Text, expected);

    TableFixture f;
    // Record 0's title starts at the full width of 20 Zs.
    QVERIFY(f.open({{"ZZZZZZZZZZZZZZZZZZZZ", 1, "x"}, {"next", 2, "y"}}));
    RecordStore& rs = f.rs;
    // Over a full-width earlier value, so that leftovers of it would show.
    QCOMPARE(rs.read(kTitle).text, Text("ZZZZZZZZZZZZZZZZZZZZ"));
    QVERIFY(rs.write("Title", FieldValue::ofText(written)));
    QCOMPARE(rs.read(kTitle).text, expected);
    QVERIFY(f.reopen());
    // After reopen, the cut value is what was stored, and the next record's title is untouched.
    QCOMPARE(titles(rs), (QByteArrayList{expected, "next"}));
    QVERIFY(f.fatal.calls.empty());
}

// Builds a memo of at least 6000 bytes mixing two-byte characters, digits and CR LF. It ends with
// blank lines, leading spaces and no final line break, so any trimming or line-end change would
// show.
void TestRecordStore::memoKeepsBytesExactly() {
    Text memo;
    for (int i = 0; memo.size() < 6000; ++i) {
        memo += gbk("第") + Text::number(i) + gbk("行：今天天气很好。") + "\r\n";
    }
    memo += "\r\n\r\n  end without a line break";

    TableFixture f;
    QVERIFY(f.open({{"A", 1, "short"}, {"B", 2, "other"}}));
    RecordStore& rs = f.rs;
    QVERIFY(rs.write("Body", FieldValue::ofText(memo)));
    QCOMPARE(rs.read(kBody).text, memo);
    QVERIFY(f.reopen());
    QCOMPARE(rowsOf(rs), rowTexts({{"A", 1, memo}, {"B", 2, "other"}}));

    // A shorter memo replaces a longer one whole.
    QVERIFY(goTo(rs, 0));
    QVERIFY(rs.write("Body", FieldValue::ofText("\r\n")));
    QVERIFY(f.reopen());
    // Only "\r\n" is left, so no tail of the longer memo stayed behind.
    QCOMPARE(rs.read(kBody).text, Text("\r\n"));
    QVERIFY(f.fatal.calls.empty());
}

// b, s and i are byte, short and integer fields, and a write keeps the low 8, 16 or 32 bits. A
// byte reads back unsigned, while short and integer sign-extend: 40000 is 0x9C40, read as 40000 −
// 65536 = −25536. 300 into a byte keeps 300 − 256 = 44. Reals truncate toward zero before
// wrapping, so 300.7 into a byte also gives 44.
void TestRecordStore::writeNumbers_data() {
    QTest::addColumn<Text>("field");
    QTest::addColumn<FieldValue>("written");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("byte keeps low 8 bits") << Text("b") << FieldValue::ofInteger(300) << 44LL;
    QTest::newRow("byte is unsigned") << Text("b") << FieldValue::ofInteger(-1) << 255LL;
    QTest::newRow("short sign-extends") << Text("s") << FieldValue::ofInteger(40000) << -25536LL;
    QTest::newRow("short keeps low 16 bits")
        << Text("s") << FieldValue::ofInteger(0x12345) << 0x2345LL;
    QTest::newRow("short minimum") << Text("s") << FieldValue::ofInteger(-32768) << -32768LL;
    QTest::newRow("integer keeps low 32 bits")
        << Text("i") << FieldValue::ofInteger(0x100000005LL) << 5LL;
    QTest::newRow("integer sign-extends bit 31")
        << Text("i") << FieldValue::ofInteger(0xFFFFFFFFLL) << -1LL;
    QTest::newRow("integer wraps past maximum")
        << Text("i") << FieldValue::ofInteger(2147483648LL) << -2147483648LL;
    QTest::newRow("integer negative") << Text("i") << FieldValue::ofInteger(-7) << -7LL;
    QTest::newRow("real truncates toward zero") << Text("i") << FieldValue::ofReal(2.9) << 2LL;
    QTest::newRow("negative real truncates toward zero")
        << Text("i") << FieldValue::ofReal(-2.9) << -2LL;
    QTest::newRow("real into byte") << Text("b") << FieldValue::ofReal(300.7) << 44LL;
}

void TestRecordStore::writeNumbers() {
    QFETCH(Text, field);
    QFETCH(FieldValue, written);
    QFETCH(qint64, expected);

    TableFixture f;
    QVERIFY(f.isValid());
    QVERIFY(RecordStore::create(
        f.file,
        {{"b", FieldKind::Byte, 0}, {"s", FieldKind::Short, 0}, {"i", FieldKind::Integer, 0}}));
    // Field numbers count from 1 in creation order: b is 1, s is 2, i is 3.
    const int number = field == "b" ? 1 : field == "s" ? 2 : 3;

    RecordStore& rs = f.rs;
    QVERIFY(rs.open(f.file, "t", ""));
    QVERIFY(rs.addBlankRecord());
    QCOMPARE(rs.read(number).integer, 0);
    QVERIFY(rs.write(field, written));
    QCOMPARE(rs.read(number).integer, expected);
    QVERIFY(f.reopen());
    // After reopen only the written field holds the value and the others read 0, so a write
    // doesn't spill into its neighbours.
    for (int other = 1; other <= 3; ++other) {
        QCOMPARE(rs.read(other).integer, other == number ? expected : 0);
    }
    QVERIFY(f.fatal.calls.empty());
}

// A write with no current table, text into an integer field, and a write after close are each
// refused with false and no fatal call. The stored 7 survives all of them.
void TestRecordStore::writeRefusals() {
    TableFixture f;
    QVERIFY(f.isValid());
    QVERIFY(makeStore(f.file, {{"A", 7, "alpha"}}));

    RecordStore& rs = f.rs;
    QVERIFY2(!rs.write("Count", FieldValue::ofInteger(1)), "no table is current yet");

    QVERIFY(rs.open(f.file, "t", ""));
    QVERIFY(!rs.write("Count", FieldValue::ofText("12")));
    QCOMPARE(rs.read(kCount).integer, 7);
    QVERIFY(rs.close("t"));
    QVERIFY2(!rs.write("Count", FieldValue::ofInteger(1)), "the current table was closed");

    QVERIFY(rs.open(f.file, "t", ""));
    QCOMPARE(rs.read(kCount).integer, 7);
    QVERIFY(f.fatal.calls.empty());
}

// Names match with ASCII case folded. The two names that differ only in their second byte were
// created as distinct fields and must each reach only their own field.
void TestRecordStore::fieldNamesMatchIgnoringCase_data() {
    QTest::addColumn<Text>("name");
    QTest::addColumn<int>("number");

    QTest::newRow("as created") << Text("Title") << 1;
    QTest::newRow("lower case") << Text("title") << 1;
    QTest::newRow("upper case") << Text("TITLE") << 1;
    QTest::newRow("mixed case") << Text("tItLe") << 1;
    QTest::newRow("two-byte name") << gbk("正文") << 2;
    QTest::newRow("trail byte like A") << Text("\x81\x41") << 3;
    QTest::newRow("trail byte like a") << Text("\x81\x61") << 4;
}

void TestRecordStore::fieldNamesMatchIgnoringCase() {
    QFETCH(Text, name);
    QFETCH(int, number);

    TableFixture f;
    QVERIFY(f.isValid());
    QVERIFY(RecordStore::create(f.file, {{"Title", FieldKind::FixedText, 20},
                                         {gbk("正文"), FieldKind::Memo, 0},
                                         {"\x81\x41", FieldKind::FixedText, 20},
                                         {"\x81\x61", FieldKind::FixedText, 20}}));

    RecordStore& rs = f.rs;
    QVERIFY(rs.open(f.file, "t", ""));
    QVERIFY(rs.addBlankRecord());
    QVERIFY(rs.write(name, FieldValue::ofText("hit")));
    // Only field `number` holds "hit", so the name matched exactly one field.
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(rs.read(i).text, i == number ? Text("hit") : Text());
    }
    QVERIFY(f.fatal.calls.empty());
}

// 700 records are checked field by field after the initial write, after later writes, after purge,
// after an append and after reopen.
void TestRecordStore::manyRecordsReadAfterWritesAndPurge() {
    std::vector<Row> rows;
    rows.reserve(700);
    for (int i = 0; i < 700; ++i) {
        rows.push_back({"r" + Text::number(i), i, "m" + Text::number(i)});
    }
    TableFixture f;
    QVERIFY(f.open(rows));
    RecordStore& rs = f.rs;
    const auto check = [&rs](const std::vector<Row>& expected) {
        QCOMPARE(rs.recordCount(), int(expected.size()));
        const int n = int(expected.size());
        // Forward, backward and in long strides, as listings and lookups walk.
        std::vector<int> order;
        order.reserve(static_cast<size_t>(n) * 3);
        for (int i = 0; i < n; ++i) {
            order.push_back(i);
        }
        for (int i = n - 1; i >= 0; --i) {
            order.push_back(i);
        }
        // Strides of 97 taken from both ends: for 700 records that gives 0 and 699, 97 and 602,
        // and so on up to 679 and 20.
        for (int i = 0; i < n; i += 97) {
            order.push_back(i);
            order.push_back(n - 1 - i);
        }
        for (int i : order) {
            QVERIFY(goTo(rs, i));
            QCOMPARE(rs.read(kTitle).text, expected[size_t(i)].title);
            QCOMPARE(rs.read(kCount).integer, expected[size_t(i)].count);
            QCOMPARE(rs.read(kBody).text, expected[size_t(i)].body);
        }
    };
    check(rows);
    // QCOMPARE inside the lambda returns only from the lambda. This check stops the test after a
    // failed pass instead of piling up repeats.
    if (QTest::currentTestFailed()) {
        return;
    }

    // A write shows at once, also right after reads of the record and its neighbours.
    for (int i : {0, 1, 255, 256, 300, 511, 699}) {
        // The previous record and then this one are read before the write. The write must show
        // despite those fresh reads of the record and its neighbour.
        QVERIFY(goTo(rs, std::max(0, i - 1)));
        QCOMPARE(rs.read(kTitle).text, rows[size_t(std::max(0, i - 1))].title);
        QVERIFY(goTo(rs, i));
        QCOMPARE(rs.read(kCount).integer, rows[size_t(i)].count);
        // Negative counts and new titles and memos make each written row distinct from its
        // original.
        rows[size_t(i)] = {"w" + Text::number(i), -i, "n" + Text::number(i)};
        QVERIFY(writeRow(rs, rows[size_t(i)]));
        QCOMPARE(rs.read(kTitle).text, rows[size_t(i)].title);
        QCOMPARE(rs.read(kCount).integer, rows[size_t(i)].count);
        QCOMPARE(rs.read(kBody).text, rows[size_t(i)].body);
    }
    check(rows);
    if (QTest::currentTestFailed()) {
        return;
    }

    // Purging every third record shifts the rest down.
    for (int i = 0; i < int(rows.size()); i += 3) {
        // Marks 0, 3, 6, … up to 699: 234 records go and 466 stay, and each record left moves down
        // to fill the gaps.
        QVERIFY(goTo(rs, i));
        QVERIFY(rs.deleteRecord());
    }
    std::vector<Row> kept;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i % 3 != 0) {
            kept.push_back(rows[i]);
        }
    }
    QVERIFY(rs.purge());
    check(kept);
    if (QTest::currentTestFailed()) {
        return;
    }
    QVERIFY(rs.addBlankRecord());
    // An appended blank record reads as an empty title, 0 and an empty memo.
    kept.push_back({{}, 0, {}});
    check(kept);
    if (QTest::currentTestFailed()) {
        return;
    }
    QVERIFY(f.reopen());
    check(kept);
    QVERIFY(f.fatal.calls.empty());
}

namespace {
// Each misuse that must reach the fatal handler, carried through the test data as an int.
enum class FatalCase { ReadNoTable, ReadAfterClose, ReadField0, ReadPastLastField, WriteUnknown };
} // namespace

// Keys rise with record order and follow their record through purge and reopen. A purged record's
// key finds nothing, and that failed goToKey leaves the position unchanged.
void TestRecordStore::keysStayWithTheirRecords() {
    TableFixture f;
    QVERIFY(f.open());
    RecordStore& rs = f.rs;
    const std::vector<RecordKey> keys = rs.keys();
    QCOMPARE(keys.size(), size_t(3));
    QVERIFY(keys[0] < keys[1] && keys[1] < keys[2]);
    QCOMPARE(rs.currentKey(), std::optional<RecordKey>(keys[0]));

    QVERIFY(rs.goToKey(keys[2]));
    QCOMPARE(rs.position(), 2);
    QCOMPARE(rs.read(kTitle).text, Text("C"));

    // B goes: C moves down a place but keeps its key, and B's key names nothing any more.
    QVERIFY(goTo(rs, 1));
    QVERIFY(rs.deleteRecord());
    QVERIFY(rs.purge());
    QVERIFY(f.reopen());
    QCOMPARE(rs.keys(), (std::vector<RecordKey>{keys[0], keys[2]}));
    QVERIFY(rs.goToKey(keys[2]));
    QCOMPARE(rs.position(), 1);
    QCOMPARE(rs.read(kTitle).text, Text("C"));
    QVERIFY(!rs.goToKey(keys[1]));
    QCOMPARE(rs.position(), 1);

    // Outside the records there is no key.
    QVERIFY(rs.skip());
    // Past the last record there is no current key.
    QCOMPARE(rs.currentKey(), std::nullopt);
    QVERIFY(f.fatal.calls.empty());
}

// A list that kept the key of a removed record must never reach a record appended later, not
// even when the removed one was the last and the file was closed in between.
void TestRecordStore::keysAreNeverGivenTwice() {
    // Collects every key handed out: the first three, a key appended after purging the last
    // record, and another after purging that one and reopening. The list must have no duplicates
    // and must already be sorted, so each new key is greater than all earlier ones.
    TableFixture f;
    QVERIFY(f.open());
    RecordStore& rs = f.rs;
    std::vector<RecordKey> given = rs.keys();

    rs.goToLastRecord();
    QVERIFY(rs.deleteRecord());
    QVERIFY(rs.purge());
    QVERIFY(rs.addBlankRecord());
    given.push_back(*rs.currentKey());

    rs.goToLastRecord();
    QVERIFY(rs.deleteRecord());
    QVERIFY(rs.purge());
    QVERIFY(f.reopen());
    QVERIFY(rs.addBlankRecord());
    given.push_back(*rs.currentKey());

    std::vector<RecordKey> sorted = given;
    std::sort(sorted.begin(), sorted.end());
    QVERIFY(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
    QCOMPARE(sorted, given);
    QVERIFY(f.fatal.calls.empty());
}

// scanText calls the callback with each record's position and bytes, in record order. A record
// without a memo is skipped: position 3 is missing from the memo scan. An integer field returns
// false without a call. Position 1, set beforehand, is unchanged afterwards.
void TestRecordStore::scanTextVisitsEveryValueInFileOrder() {
    TableFixture f;
    QVERIFY(f.open());
    RecordStore& rs = f.rs;
    // A blank record has a title of zero bytes and no memo at all.
    QVERIFY(rs.addBlankRecord());
    QVERIFY(rs.addBlankRecord());
    QVERIFY(rs.write("Body", FieldValue::ofText("last")));
    QVERIFY(goTo(rs, 1));

    using Seen = std::vector<std::pair<int, QByteArray>>;
    Seen seen;
    const auto record = [&seen](int position, QByteArrayView value) {
        seen.emplace_back(position, value.toByteArray());
    };
    QVERIFY(rs.scanText(kTitle, record));
    QCOMPARE(seen, (Seen{{0, "A"}, {1, "B"}, {2, "C"}, {3, ""}, {4, ""}}));
    seen.clear();
    QVERIFY(rs.scanText(kBody, record));
    QCOMPARE(seen, (Seen{{0, "alpha"}, {1, "beta"}, {2, "gamma"}, {4, "last"}}));
    seen.clear();
    QVERIFY(!rs.scanText(kCount, record));
    QVERIFY(seen.empty());
    QCOMPARE(rs.position(), 1);
    QVERIFY(f.fatal.calls.empty());
}

// Pairs each misuse with its expected message: one when no table is current, another when the
// field doesn't exist. The literal is passed through gbk before the comparison.
void TestRecordStore::fatalErrors_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QByteArray>("message");

    const QByteArray noTable = "未指定当前数据库或者指定数据库未打开";
    const QByteArray noField = "指定字段不存在";
    QTest::newRow("read with no table") << int(FatalCase::ReadNoTable) << noTable;
    QTest::newRow("read after closing") << int(FatalCase::ReadAfterClose) << noTable;
    QTest::newRow("read field 0") << int(FatalCase::ReadField0) << noField;
    QTest::newRow("read past the last field") << int(FatalCase::ReadPastLastField) << noField;
    QTest::newRow("write unknown field") << int(FatalCase::WriteUnknown) << noField;
}

void TestRecordStore::fatalErrors() {
    QFETCH(int, which);
    QFETCH(QByteArray, message);
    // Turns the int from the data row back into the enum.
    const auto what = FatalCase(which);

    TableFixture f;
    QVERIFY(f.open({{"A", 7, "alpha"}}));
    RecordStore fresh(f.fatal.handler());
    // ReadNoTable uses a session that never opened a table; every other case uses the fixture's
    // session.
    RecordStore& rs = what == FatalCase::ReadNoTable ? fresh : f.rs;
    if (what == FatalCase::ReadAfterClose) {
        QVERIFY(rs.close("t"));
    }
    // Setup, including the close, must not call the handler, so the single call counted later
    // belongs to the misuse.
    QVERIFY(f.fatal.calls.empty());

    if (what == FatalCase::WriteUnknown) {
        QVERIFY(!rs.write("Titel", FieldValue::ofText("x")));
        QCOMPARE(rs.read(kTitle).text, Text("A"));
    } else {
        // Fields 1 to 3 exist, so 0 and 4 lie outside them. kCount names a real field, read here
        // from a table that is closed or was never opened.
        const int number = what == FatalCase::ReadField0          ? 0
                           : what == FatalCase::ReadPastLastField ? 4
                                                                  : kCount;
        const FieldValue value = rs.read(number);
        QCOMPARE(value.text, Text());
        QCOMPARE(value.integer, 0);
    }
    // Exactly one call, with code 0 and the message. The read still answers with empty text and 0.
    // The unknown-field write returns false and leaves the title as it was.
    QCOMPARE(f.fatal.calls.size(), size_t(1));
    QCOMPARE(f.fatal.calls[0].first, 0);
    QCOMPARE(f.fatal.calls[0].second, gbk(message.constData()));
}

// Both rows make the same changes: retitle record 0, purge record 1, append a row and set a
// password. close keeps all of it, password included. rollback drops all of it, so the file opens
// with no password and its three original rows.
void TestRecordStore::closeKeepsAndRollbackDrops_data() {
    QTest::addColumn<bool>("keep");
    QTest::addColumn<Text>("password");
    QTest::addColumn<QByteArrayList>("rows");

    QTest::newRow("close keeps the work")
        << true << Text("pw")
        << QByteArrayList{"first 1 alpha", "C 3 gamma", gbk("新的 44 正文\r\n")};
    QTest::newRow("rollback drops it") << false << Text() << rowTexts(threeRows());
}

void TestRecordStore::closeKeepsAndRollbackDrops() {
    QFETCH(bool, keep);
    QFETCH(Text, password);
    QFETCH(QByteArrayList, rows);

    TableFixture f;
    QVERIFY(f.open());
    const auto before = snapshot(f.path());
    RecordStore& rs = f.rs;
    QVERIFY(rs.write("Title", FieldValue::ofText("first")));
    QVERIFY(goTo(rs, 1));
    QVERIFY(rs.deleteRecord());
    QVERIFY(rs.purge());
    QVERIFY(rs.addBlankRecord());
    QVERIFY(writeRow(rs, {gbk("新的"), 44, gbk("正文\r\n")}));
    QVERIFY(rs.setPassword("pw"));
    if (keep) {
        QVERIFY(rs.close("t"));
    } else {
        // "T" matches the alias "t" ignoring case.
        rs.rollback("T");
        QCOMPARE(snapshot(f.path()), before);
        rs.rollback("t"); // no longer open: nothing happens
    }
    // Either way the alias is no longer open: the count reads 0 and setCurrent on it fails.
    QCOMPARE(rs.recordCount(), 0);
    QVERIFY(!rs.setCurrent("t"));
    QCOMPARE(filesIn(f.path()), QStringList{QStringLiteral("t.edb")});

    QVERIFY(rs.open(f.file, "t", password));
    QCOMPARE(rowsOf(rs), rows);
    QVERIFY(f.fatal.calls.empty());
}

// close and rollback on an alias that isn't open change nothing and report nothing. After the
// current table closes, read reports the fatal error once, while fields, addBlankRecord and
// setCurrent simply come back empty or false.
void TestRecordStore::closeUnknownAliasAndCurrent() {
    TableFixture f;
    QVERIFY(f.open());
    RecordStore& rs = f.rs;
    QVERIFY(rs.skip());
    rs.close("other");
    rs.rollback("other");
    QCOMPARE(rs.recordCount(), 3);
    QCOMPARE(rs.position(), 1);
    QCOMPARE(rs.read(kTitle).text, Text("B"));
    QVERIFY(f.fatal.calls.empty());

    QVERIFY(rs.close("t"));
    QCOMPARE(rs.recordCount(), 0);
    QVERIFY(rs.fields().empty());
    QVERIFY(!rs.addBlankRecord());
    QVERIFY(!rs.setCurrent("t"));
    QCOMPARE(rs.read(kTitle).text, Text());
    QCOMPARE(f.fatal.calls.size(), size_t(1));
    QCOMPARE(f.fatal.calls[0].second, gbk("未指定当前数据库或者指定数据库未打开"));

    // The alias is free again.
    QVERIFY(rs.open(f.file, "t", ""));
    QCOMPARE(rs.recordCount(), 3);
}

// Opening a second alias makes it current, and setCurrent switches between the open tables by
// alias.
void TestRecordStore::setCurrentSwitchesTables() {
    TableFixture f;
    QVERIFY(f.open());
    const QString b = f.path(QStringLiteral("b.edb"));
    QVERIFY(makeStore(b, {{"only", 9, "b"}}));

    RecordStore& rs = f.rs;
    QVERIFY(rs.open(b, "b", ""));
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.read(kTitle).text, Text("only"));

    QVERIFY(rs.setCurrent("t"));
    QCOMPARE(rs.recordCount(), 3);
    QVERIFY(goTo(rs, 2));
    QCOMPARE(rs.read(kTitle).text, Text("C"));
    QVERIFY(rs.write("Count", FieldValue::ofInteger(30)));
    // A failed setCurrent keeps the current table and its position, so C still reads.
    QVERIFY(!rs.setCurrent("nope"));
    QCOMPARE(rs.read(kTitle).text, Text("C"));

    QVERIFY(rs.setCurrent("b"));
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.read(kCount).integer, 9);
    QVERIFY(rs.addBlankRecord());

    // Closing the table that is not current leaves the current one alone.
    QVERIFY(rs.close("t"));
    QCOMPARE(rs.recordCount(), 2);
    QVERIFY(!rs.setCurrent("t"));
    QVERIFY(rs.close("b"));

    QVERIFY(rs.open(f.file, "t", ""));
    // t keeps the count of 30 written while it was current, and b keeps the record added later.
    QCOMPARE(rowsOf(rs), (QByteArrayList{"A 1 alpha", "B 2 beta", "C 30 gamma"}));
    QVERIFY(rs.open(b, "b", ""));
    QCOMPARE(rs.recordCount(), 2);
    QVERIFY(f.fatal.calls.empty());
}

// A session destroyed with two tables open keeps the work on both and lets go of them. The
// fixture's session can then open both again.
void TestRecordStore::destroyingSessionCommitsAndReleases() {
    TableFixture f;
    QVERIFY(f.isValid());
    const QString b = f.path(QStringLiteral("b.edb"));
    QVERIFY(makeStore(f.file, threeRows()));
    QVERIFY(makeStore(b));

    {
        RecordStore rs(f.fatal.handler());
        QVERIFY(rs.open(f.file, "t", ""));
        QVERIFY(rs.deleteRecord());
        QVERIFY(rs.purge());
        QVERIFY(rs.open(b, "b", ""));
        QVERIFY(rs.addBlankRecord());
        QVERIFY(writeRow(rs, {"kept", 5, "kept too"}));
    }
    // After destruction, only the two table files remain in the directory.
    QCOMPARE(filesIn(f.path()), (QStringList{QStringLiteral("b.edb"), QStringLiteral("t.edb")}));

    RecordStore& rs = f.rs;
    QVERIFY(rs.open(f.file, "t", ""));
    QCOMPARE(titles(rs), (QByteArrayList{"B", "C"}));
    QVERIFY(rs.open(b, "b", ""));
    QCOMPARE(rowsOf(rs), QByteArrayList{"kept 5 kept too"});
    QVERIFY(f.fatal.calls.empty());
}

QTEST_GUILESS_MAIN(TestRecordStore)
#include "tst_record_store.moc"
