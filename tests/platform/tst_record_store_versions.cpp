// Files of other versions of a field list: an older one is brought up to date as it opens, a
// later one opens as it is, and one whose fields do not fit does not open. Every connection to a
// file is defensive.

#include "record_store.h"
#include "sqlite_handle.h"
#include "test_support.h"

#include <QtTest>

#include <vector>

using namespace wendlow;
using namespace wendlow::test;

namespace {

using FieldList = std::vector<FieldSpec>;

const FieldSpec kTitle{"Title", FieldKind::FixedText, 20};
const FieldSpec kCount{"Count", FieldKind::Integer, 0};
const FieldSpec kBody{"Body", FieldKind::Memo, 0};

FieldList diary() {
    return {kTitle, kCount, kBody};
}

FieldList plus(FieldList fields, const FieldList& more) {
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

constexpr int kRecords = 3;
constexpr int kNoVersionKey = 0;

// What record `record` holds in field `field` (both from 1) of a file made by `makeFile`.
FieldValue valueFor(const FieldSpec& spec, int record, int field) {
    if (isTextKind(spec.kind)) {
        return FieldValue::ofText("r" + Text::number(record) + "f" + Text::number(field));
    }
    return FieldValue::ofInteger(record * 10 + field);
}

// A value as a test compares it: its text, or its number.
Text shown(const FieldValue& value) {
    if (isTextKind(value.kind)) {
        return "'" + value.text + "'";
    }
    return isRealKind(value.kind) ? Text::number(value.real) : Text::number(value.integer);
}

// A file of these fields at that version (none named for kNoVersionKey, as the first files
// were written), holding kRecords records with a value in every field.
bool makeFile(const QString& path, const FieldList& fields, int version, const Text& password) {
    if (!RecordStore::createWithPassword(path, fields, password,
                                         version == kNoVersionKey ? 1 : version)) {
        return false;
    }
    RecordStore rs(nullptr);
    bool ok = rs.open(path, "m", password);
    for (int r = 1; ok && r <= kRecords; ++r) {
        ok = rs.addBlankRecord();
        for (size_t i = 0; ok && i < fields.size(); ++i) {
            ok = rs.write(fields[i].name, valueFor(fields[i], r, int(i) + 1));
        }
    }
    ok = rs.close("m") && ok;
    if (ok && version == kNoVersionKey) {
        Database db = Database::open(path, SQLITE_OPEN_READWRITE);
        ok = db.exec("DELETE FROM wendlow_meta WHERE key = 'version'") && db.close();
    }
    return ok;
}

// Runs SQL on a file through a connection of its own, as another program would.
bool execSql(const QString& path, const char* sql) {
    Database db = Database::open(path, SQLITE_OPEN_READWRITE);
    return db && db.exec(sql) && db.close();
}

// Every value of the current table, record by record, as `shown` gives them.
QByteArrayList valuesOf(RecordStore& rs) {
    QByteArrayList out;
    const int fields = int(rs.fields().size());
    rs.skip(-rs.position());
    for (int r = 0; r < rs.recordCount(); ++r, rs.skip()) {
        QByteArray line;
        for (int f = 1; f <= fields; ++f) {
            line += (f > 1 ? " " : "") + shown(rs.read(f));
        }
        out << line;
    }
    return out;
}

// Record `record` of a file of `fields` as `valuesOf` shows it, holding values in its first
// `valued` fields and blank ones after them.
QByteArray recordLine(const FieldList& fields, int record, size_t valued) {
    QByteArray line;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldValue blank{fields[i].kind, {}, 0, 0.0};
        line += (i > 0 ? " " : "") +
                shown(i < valued ? valueFor(fields[i], record, int(i) + 1) : blank);
    }
    return line;
}

// What the records of a file of `stored` fields read as once it has the fields `after`: their
// own values, and blank ones in the fields added after them.
QByteArrayList expectedValues(const FieldList& stored, const FieldList& after) {
    QByteArrayList out;
    for (int r = 1; r <= kRecords; ++r) {
        out << recordLine(after, r, stored.size());
    }
    return out;
}

QByteArrayList namesOf(const FieldList& fields) {
    QByteArrayList names;
    for (const FieldSpec& f : fields) {
        names << f.name;
    }
    return names;
}

} // namespace

Q_DECLARE_METATYPE(wendlow::OpenStatus)

class TestRecordStoreVersions : public QObject {
    Q_OBJECT

  private slots:
    void connectionsAreDefensive();
    void openUpgradesOlderFiles_data();
    void openUpgradesOlderFiles();
    void laterVersionKeepsItsFields();
    void upgradeThatCannotBeWrittenLeavesTheFile();
    void newFileNamesItsVersion();
};

// A file cannot get SQLite to rewrite its schema directly, nor run what its schema names in
// places where that is unsafe.
void TestRecordStoreVersions::connectionsAreDefensive() {
    TempDir dir;
    Database db = Database::open(dir.path(QStringLiteral("d.db")),
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    QVERIFY(db);
    int defensive = -1;
    QCOMPARE(sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive), SQLITE_OK);
    QCOMPARE(defensive, 1);
    QCOMPARE(db.queryInteger("PRAGMA trusted_schema"), 0);
    QVERIFY(db.exec("CREATE TABLE t(x)"));
    QVERIFY(db.exec("PRAGMA writable_schema = ON"));
    QVERIFY(!db.exec("UPDATE sqlite_schema SET sql = 'CREATE TABLE t(y)' WHERE name = 't'"));
}

void TestRecordStoreVersions::openUpgradesOlderFiles_data() {
    QTest::addColumn<FieldList>("stored");
    QTest::addColumn<int>("storedVersion");
    QTest::addColumn<Text>("password");
    QTest::addColumn<FieldList>("wanted");
    QTest::addColumn<int>("wantedVersion");
    QTest::addColumn<OpenStatus>("status");
    QTest::addColumn<int>("versionAfter"); // 0: the file is not changed

    const FieldList d = diary();
    const Text none;
    const OpenStatus ok = OpenStatus::Ok;
    QTest::newRow("same fields and version") << d << 1 << none << d << 1 << ok << 0;
    QTest::newRow("no version named is the first")
        << d << kNoVersionKey << none << d << 1 << ok << 0;
    QTest::newRow("no version named, a later one wanted")
        << d << kNoVersionKey << none << d << 2 << ok << 2;
    QTest::newRow("fewer fields") << FieldList{kTitle} << 1 << none << d << 2 << ok << 2;
    QTest::newRow("fewer fields at the same version")
        << FieldList{kTitle, kCount} << 1 << none << d << 1 << ok << 1;
    QTest::newRow("names in other case, kinds of the same sort")
        << FieldList{{"TITLE", FieldKind::Memo, 0}, {"count", FieldKind::Double, 0}} << 1 << none
        << d << 2 << ok << 2;
    QTest::newRow("older, under its password")
        << FieldList{kTitle} << 1 << Text("pw") << d << 2 << ok << 2;
    QTest::newRow("a later version with more fields")
        << plus(d, {{"Extra", FieldKind::FixedText, 20}, {"More", FieldKind::Integer, 0}}) << 3
        << none << d << 2 << ok << 0;
    QTest::newRow("a later version of the same fields") << d << 3 << none << d << 2 << ok << 0;
    QTest::newRow("a field of another name")
        << FieldList{kTitle, {"Amount", FieldKind::Integer, 0}, kBody} << 1 << none << d << 1
        << OpenStatus::Incompatible << 0;
    QTest::newRow("a text where a number goes")
        << FieldList{kTitle, {"Count", FieldKind::FixedText, 20}, kBody} << 1 << none << d << 1
        << OpenStatus::Incompatible << 0;
    QTest::newRow("a number where a memo goes")
        << FieldList{kTitle, kCount, {"Body", FieldKind::Long, 0}} << 1 << none << d << 2
        << OpenStatus::Incompatible << 0;
    QTest::newRow("more fields, another name first")
        << FieldList{{"Name", FieldKind::FixedText, 20}, kCount, kBody, kTitle} << 3 << none << d
        << 1 << OpenStatus::Incompatible << 0;
    QTest::newRow("fewer fields, one of another kind")
        << FieldList{{"Title", FieldKind::Integer, 0}} << 1 << none << d << 2
        << OpenStatus::Incompatible << 0;
    QTest::newRow("older, under another password")
        << FieldList{kTitle} << 1 << Text("pw") << d << 2 << OpenStatus::WrongPassword << 0;
}

void TestRecordStoreVersions::openUpgradesOlderFiles() {
    QFETCH(FieldList, stored);
    QFETCH(int, storedVersion);
    QFETCH(Text, password);
    QFETCH(FieldList, wanted);
    QFETCH(int, wantedVersion);
    QFETCH(OpenStatus, status);
    QFETCH(int, versionAfter);

    TempDir dir;
    const QString path = dir.path(QStringLiteral("t.edb"));
    QVERIFY(makeFile(path, stored, storedVersion, password));
    const auto before = snapshot(dir.path());
    const Text given = status == OpenStatus::WrongPassword ? Text() : password;

    RecordStore rs(dir.fatal.handler());
    QCOMPARE(rs.open(path, "t", given, wanted, wantedVersion), status == OpenStatus::Ok);
    QCOMPARE(rs.lastOpenStatus(), status);
    if (status != OpenStatus::Ok || versionAfter == 0) {
        if (status == OpenStatus::Ok) {
            QCOMPARE(namesOf(rs.fields()), namesOf(stored));
            QCOMPARE(valuesOf(rs), expectedValues(stored, stored));
            QVERIFY(rs.close("t"));
        }
        QCOMPARE(snapshot(dir.path()), before);
        QVERIFY(dir.fatal.calls.empty());
        return;
    }
    const FieldList after =
        plus(stored, FieldList(wanted.begin() + qsizetype(stored.size()), wanted.end()));
    QCOMPARE(namesOf(rs.fields()), namesOf(after));
    QCOMPARE(rs.version(), versionAfter);
    QCOMPARE(valuesOf(rs), expectedValues(stored, after));
    // The session's own work is dropped; the upgrade was a change of its own and stays.
    QVERIFY(rs.addBlankRecord());
    rs.rollback("t");

    RecordStore plain(dir.fatal.handler());
    QVERIFY(plain.open(path, "t", password));
    QCOMPARE(plain.recordCount(), kRecords);
    QCOMPARE(plain.version(), versionAfter);
    QCOMPARE(valuesOf(plain), expectedValues(stored, after));
    for (size_t i = 0; i < after.size(); ++i) {
        QCOMPARE(plain.fields()[i].kind, after[i].kind);
    }
    // New records take every field, the added ones too.
    QVERIFY(plain.addBlankRecord());
    for (size_t i = 0; i < after.size(); ++i) {
        QVERIFY(plain.write(after[i].name, valueFor(after[i], kRecords + 1, int(i) + 1)));
    }
    QVERIFY(plain.close("t"));
    QVERIFY(plain.open(path, "t", password, wanted, wantedVersion));
    QCOMPARE(valuesOf(plain).last(), recordLine(after, kRecords + 1, after.size()));
    QVERIFY(dir.fatal.calls.empty());
}

// A file written by a later version opens as it is and keeps what only that version knows:
// values already in its extra fields, and blank ones in a record added by an earlier version.
void TestRecordStoreVersions::laterVersionKeepsItsFields() {
    TempDir dir;
    const QString path = dir.path(QStringLiteral("t.edb"));
    const FieldList later = plus(diary(), {{"Extra", FieldKind::FixedText, 20},
                                           {"More", FieldKind::Integer, 0},
                                           {"Notes", FieldKind::Memo, 0}});
    QVERIFY(makeFile(path, later, 3, {}));

    RecordStore rs(dir.fatal.handler());
    QVERIFY(rs.open(path, "t", {}, diary(), 2));
    QCOMPARE(rs.fields().size(), later.size());
    QVERIFY(rs.write("Title", FieldValue::ofText("changed")));
    QVERIFY(rs.addBlankRecord());
    QVERIFY(rs.write("Title", FieldValue::ofText("new")));
    QVERIFY(rs.write("Count", FieldValue::ofInteger(7)));
    QVERIFY(rs.write("Body", FieldValue::ofText("body")));
    QVERIFY(rs.close("t"));

    QVERIFY(rs.open(path, "t", {}));
    QCOMPARE(rs.version(), 3);
    QByteArrayList expected = expectedValues(later, later);
    expected[0].replace("'r1f1'", "'changed'");
    expected << "'new' 7 'body' '' 0 ''";
    QCOMPARE(valuesOf(rs), expected);
    QVERIFY(dir.fatal.calls.empty());
}

// An upgrade is one change: when a part of it fails (here a column someone else already put
// where a field goes), none of it stays, and the file opens as it was, without the fields it
// lacks.
void TestRecordStoreVersions::upgradeThatCannotBeWrittenLeavesTheFile() {
    TempDir dir;
    const QString path = dir.path(QStringLiteral("t.edb"));
    QVERIFY(makeFile(path, {kTitle}, 1, {}));
    QVERIFY(execSql(path, "ALTER TABLE wendlow_records ADD COLUMN f3 INTEGER"));
    const auto before = snapshot(dir.path());

    // Field 2 (a memo table) goes in first; field 3's column then fails.
    RecordStore rs(dir.fatal.handler());
    QVERIFY(rs.open(path, "t", {}, {kTitle, kBody, kCount}, 2));
    QCOMPARE(namesOf(rs.fields()), QByteArrayList{"Title"});
    QCOMPARE(rs.version(), 1);
    QCOMPARE(valuesOf(rs), expectedValues({kTitle}, {kTitle}));
    rs.rollback("t");
    QCOMPARE(snapshot(dir.path()), before);
    QVERIFY(dir.fatal.calls.empty());
}

void TestRecordStoreVersions::newFileNamesItsVersion() {
    TempDir dir;
    const QString path = dir.path(QStringLiteral("t.edb"));
    QVERIFY(RecordStore::createWithPassword(path, diary(), "pw", 4));
    RecordStore rs(dir.fatal.handler());
    QVERIFY(rs.open(path, "t", "pw"));
    QCOMPARE(rs.version(), 4);
    QVERIFY(rs.close("t"));
    QVERIFY(RecordStore::create(path, diary()));
    QVERIFY(rs.open(path, "t", {}));
    QCOMPARE(rs.version(), 1);
    QVERIFY(!RecordStore::createWithPassword(path, diary(), "pw", 0));
}

QTEST_GUILESS_MAIN(TestRecordStoreVersions)
#include "tst_record_store_versions.moc"
