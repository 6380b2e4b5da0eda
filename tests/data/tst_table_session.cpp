/*
 * Tests TableSession and the three table layouts against real files in a scratch ProgramDir. Each
 * test builds its files with createTableFile, makeEntryFile or writeTableFile, takes a snapshot of
 * the directory, works through a session, and compares snapshots to show what reached the disk.
 * Sessions get dir.fatal.handler(), and every test ends by checking that no fatal call was
 * recorded. Each data-driven slot pairs a _data method that fills rows with a test that fetches
 * them.
 */
#include "table_session.h"

#include "program_dir.h"
#include "table_files.h"

#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;

// QTest columns can only hold registered metatypes, so OpenStatus and Text must be declared before
// the _data methods use them.
Q_DECLARE_METATYPE(wendlow::OpenStatus)
Q_DECLARE_METATYPE(wendlow::Text)

namespace {

using Calls = std::vector<std::pair<int, Text>>;
using EntryTable = TableSession<EntryField>;

// An entry file of `count` records titled "1", "2", ... with a memo each.
bool makeEntryFile(const QString& path, int count) {
    // A failed create returns before any session is opened on the path.
    if (!createTableFile(entryTable(), path)) {
        return false;
    }
    EntryTable table(nullptr, path);
    // ok starts as whether the session opened, and the loop stops at the first failed add or
    // write; count 3 gives titles "1", "2", "3" with memos ending in the same number.
    bool ok = bool(table);
    for (int i = 1; ok && i <= count; ++i) {
        ok = table.addBlankRecord() && table.writeText(EntryField::Title, Text::number(i)) &&
             table.writeText(EntryField::Content, gbk("内容") + Text::number(i));
    }
    // commit is evaluated before ok, so it runs whatever the loop did; the result is true only
    // when both succeeded.
    return table.commit() && ok;
}

const TableLayout& layoutNumber(int which) {
    // Row index 0 is the entry layout, 1 the registry and any other value the mail account layout.
    return which == 0 ? entryTable() : which == 1 ? registryTable() : mailAccountTable();
}

} // namespace

class TestTableSession : public QObject {
    Q_OBJECT

  private slots:
    void eachLayoutIsItsFiles_data();
    void eachLayoutIsItsFiles();
    void workIsKeptOnlyByCommit_data();
    void workIsKeptOnlyByCommit();
    void failedOpenSaysWhyAndChangesNothing_data();
    void failedOpenSaysWhyAndChangesNothing();
    void fieldsThatDoNotFitTheLayout_data();
    void fieldsThatDoNotFitTheLayout();
};

// Spelled out once here, so that files written by earlier versions keep opening.
void TestTableSession::eachLayoutIsItsFiles_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<Text>("alias");
    QTest::addColumn<Text>("fileKey");
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QList<FieldKind>>("kinds");

    const FieldKind text = FieldKind::FixedText;
    const FieldKind memo = FieldKind::Memo;
    // Row order matches layoutNumber: entries 0, registry 1, mail accounts 2.
    QTest::newRow("entries") << 0 << Text("Diary") << gbk("山前溪水长流846ZouLuo")
                             << QByteArrayList{gbk("标题"), gbk("日期"), gbk("心情"), gbk("天气"),
                                               gbk("内容")}
                             << QList<FieldKind>{text, text, text, text, memo};
    QTest::newRow("registry")
        << 1 << Text("Date") << gbk("晴空LanQiao580")
        << QByteArrayList{gbk("日记本名称"), gbk("可爱小主人"), gbk("留点信息"), gbk("天数"),
                          gbk("开锁密码"),   gbk("字数目标"),   gbk("假期开始")}
        << QList<FieldKind>{text, text, memo, FieldKind::Integer, text, FieldKind::Integer, text};
    QTest::newRow("mail accounts")
        << 2 << Text("em") << gbk("晴空又LanQiao580")
        << QByteArrayList{gbk("用户名"),   gbk("密码"),   gbk("完整用户名"),
                          gbk("完整密码"), gbk("收件人"), gbk("服务器")}
        << QList<FieldKind>{text, text, memo, memo, memo, memo};
}

void TestTableSession::eachLayoutIsItsFiles() {
    QFETCH(int, which);
    QFETCH(Text, alias);
    QFETCH(Text, fileKey);
    QFETCH(QByteArrayList, names);
    QFETCH(QList<FieldKind>, kinds);
    const TableLayout& layout = layoutNumber(which);

    QCOMPARE(layout.alias, alias);
    QCOMPARE(layout.fileKey, fileKey);
    QCOMPARE(layout.fields.size(), size_t(names.size()));
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        QCOMPARE(layout.fields[i].name, names[qsizetype(i)]);
        QCOMPARE(layout.fields[i].kind, kinds[qsizetype(i)]);
        // Every field of all three layouts has width 20.
        QCOMPARE(layout.fields[i].width, 20);
    }
    // Compared by address, so the layout reached through a field enum must be the very object the
    // layout function returns.
    QCOMPARE(&layoutOf(EntryField::Title), &entryTable());
    QCOMPARE(&layoutOf(BookField::Name), &registryTable());
    QCOMPARE(&layoutOf(AccountField::Account), &mailAccountTable());

    // A new file of the layout takes the place of whatever was there.
    ProgramDir dir;
    const QString path = dir.path(QStringLiteral("t.edb"));
    // The unrelated file must be replaced, and the next check shows no side file is left next to
    // it.
    QVERIFY(writeFile(path, "an older file in the way"));
    QVERIFY(createTableFile(layout, path));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("t.edb")});
    QVERIFY(hasLayoutAndKey(path, layout));
    // A file made for the layout opens under its own alias and key and starts with no records.
    RecordStore store(dir.fatal.handler());
    QVERIFY(store.open(path, layout.alias, layout.fileKey));
    QCOMPARE(store.recordCount(), 0);
    QVERIFY(dir.fatal.calls.empty());
}

void TestTableSession::workIsKeptOnlyByCommit_data() {
    QTest::addColumn<bool>("commit");
    QTest::addColumn<QByteArrayList>("titles");
    // Committed: record "1" is deleted and purged and "new" appended, giving 2, 3, new; without
    // commit the file still reads 1, 2, 3.
    QTest::newRow("committed") << true << QByteArrayList{"2", "3", "new"};
    QTest::newRow("ended without commit") << false << QByteArrayList{"1", "2", "3"};
}

void TestTableSession::workIsKeptOnlyByCommit() {
    QFETCH(bool, commit);
    QFETCH(QByteArrayList, titles);
    ProgramDir dir;
    const QString path = dir.path(QStringLiteral("Diary.edb"));
    QVERIFY(makeEntryFile(path, 3));
    const auto before = snapshot(dir.path());

    {
        EntryTable table(dir.fatal.handler(), path);
        QVERIFY(table);
        // The deleted record is the first one, "1"; after purge and one add the count is 3 - 1 + 1
        // = 3.
        QVERIFY(table.deleteCurrent());
        QVERIFY(table.purge());
        QVERIFY(table.addBlankRecord());
        QVERIFY(table.writeText(EntryField::Title, "new"));
        QCOMPARE(table.count(), 3);
        if (commit) {
            QVERIFY(table.commit());
            // A commit also closes the session, which is why a second commit finds nothing.
            QVERIFY(!table.isOpen());
            QVERIFY2(!table.commit(), "a second commit has nothing to keep");
        }
    }
    if (!commit) {
        // Leaving the block without commit must leave every file as it was before the session.
        QCOMPARE(snapshot(dir.path()), before);
    }
    const auto read = readTextColumn(dir.fatal.handler(), path, EntryField::Title);
    QVERIFY(read);
    QCOMPARE(QByteArrayList(read->begin(), read->end()), titles);
    QVERIFY(dir.fatal.calls.empty());
}

void TestTableSession::failedOpenSaysWhyAndChangesNothing_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<OpenStatus>("status");
    // An absent file and an empty path both report Missing; Diary.edb is held by the holder below,
    // em.edb carries the mail key, and garbage.edb is 4096 bytes of 'x'.
    QTest::newRow("missing") << "none.edb" << OpenStatus::Missing;
    QTest::newRow("no path") << "" << OpenStatus::Missing;
    QTest::newRow("held by another session") << "Diary.edb" << OpenStatus::Busy;
    QTest::newRow("another kind's key") << "em.edb" << OpenStatus::WrongPassword;
    QTest::newRow("not a record store") << "garbage.edb" << OpenStatus::NotARecordStore;
}

void TestTableSession::failedOpenSaysWhyAndChangesNothing() {
    QFETCH(QString, file);
    QFETCH(OpenStatus, status);
    ProgramDir dir;
    const QString entries = dir.path(QStringLiteral("Diary.edb"));
    QVERIFY(makeEntryFile(entries, 2));
    QVERIFY(createTableFile(mailAccountTable(), dir.path(QStringLiteral("em.edb"))));
    QVERIFY(writeFile(dir.path(QStringLiteral("garbage.edb")), QByteArray(4096, 'x')));
    // The holder stays open for the whole test, giving the Busy row a session to meet; its count
    // of 2 at the end shows a failed open left it alone.
    EntryTable holder(dir.fatal.handler(), entries);
    QVERIFY(holder);
    const auto before = snapshot(dir.path());

    {
        // An empty row value is passed as an empty QString, not as the directory path.
        EntryTable table(dir.fatal.handler(), file.isEmpty() ? QString() : dir.path(file));
        QVERIFY(!table);
        QCOMPARE(table.openStatus(), status);
        QVERIFY(!table.commit());
    }
    // Each of these would wait for the holder again.
    if (status != OpenStatus::Busy) {
        // On a file that does not open, the helpers answer with a count of 0, an empty optional
        // and false, and the record callback is not relied on.
        QCOMPARE(countRecords<EntryField>(dir.fatal.handler(), dir.path(file)), 0);
        QVERIFY(!readTextColumn(dir.fatal.handler(), dir.path(file), EntryField::Title));
        QVERIFY(!readRecord<EntryField>(dir.fatal.handler(), dir.path(file), 0,
                                        [](EntryTable&) { return 0; }));
    }
    QCOMPARE(snapshot(dir.path()), before);
    QCOMPARE(holder.count(), 2);
    QVERIFY(dir.fatal.calls.empty());
}

void TestTableSession::fieldsThatDoNotFitTheLayout_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<Text>("name"); // empty: the layout's
    QTest::addColumn<bool>("opens");

    // Each row changes one registry field's kind, optionally its name, and says whether a session
    // still opens the file.
    QTest::newRow("name as integer")
        << int(BookField::Name) << FieldKind::Integer << Text() << false;
    QTest::newRow("note as real") << int(BookField::Note) << FieldKind::Double << Text() << false;
    QTest::newRow("days as text") << int(BookField::Days) << FieldKind::FixedText << Text()
                                  << false;
    QTest::newRow("days as memo") << int(BookField::Days) << FieldKind::Memo << Text() << false;
    QTest::newRow("owner under another name")
        << int(BookField::Owner) << FieldKind::FixedText << gbk("主人") << false;
    // Another kind of the same sort is read and written as the layout's.
    QTest::newRow("name as memo") << int(BookField::Name) << FieldKind::Memo << Text() << true;
    QTest::newRow("note as text") << int(BookField::Note) << FieldKind::FixedText << Text() << true;
    // A real field where the layout has an integer still opens and reads back as 31.
    QTest::newRow("days as real") << int(BookField::Days) << FieldKind::Double << Text() << true;
    QTest::newRow("days as byte") << int(BookField::Days) << FieldKind::Byte << Text() << true;
}

// A field of another name, or of another sort of kind, can only come from a foreign file: it
// does not open, which every caller treats as a damaged file, and nothing is reported as fatal.
void TestTableSession::fieldsThatDoNotFitTheLayout() {
    QFETCH(int, field);
    QFETCH(FieldKind, kind);
    QFETCH(Text, name);
    QFETCH(bool, opens);
    ProgramDir dir;
    const QString path = dir.path(QStringLiteral("Inf.edb"));
    // BookField values are 1-based, so field - 1 indexes the layout's fields.
    TableLayout foreign = registryTable();
    if (!name.isEmpty()) {
        foreign.fields[size_t(field) - 1].name = name;
    }
    foreign.fields[size_t(field) - 1].kind = kind;
    // Each value as the foreign file's kind takes it.
    const auto value = [&foreign](BookField f, const Text& text, qint64 number) {
        return std::pair{f, isTextKind(foreign.fields[size_t(f) - 1].kind)
                                ? FieldValue::ofText(text)
                                : FieldValue::ofInteger(number)};
    };
    QVERIFY(writeTableFile<BookField>(
        path, foreign,
        {{value(BookField::Name, gbk("暑假"), 1), value(BookField::Note, gbk("留言"), 2),
          value(BookField::Days, "31", 31)}}));
    // Of the layout's own version, so that opening it has nothing to bring up to date.
    {
        RecordStore store(nullptr);
        // Opened with the foreign fields and version and closed again at the end of the block,
        // before the snapshot is taken.
        QVERIFY(store.open(path, foreign.alias, foreign.fileKey, foreign.fields, foreign.version));
    }
    // Taken after setup, so only what the session itself does can make the later comparison fail.
    const auto before = snapshot(dir.path());

    {
        TableSession<BookField> table(dir.fatal.handler(), path);
        QCOMPARE(table.isOpen(), opens);
        if (opens) {
            QCOMPARE(table.readText(BookField::Name), gbk("暑假"));
            QCOMPARE(table.readText(BookField::Note), gbk("留言"));
            QCOMPARE(table.readInt32(BookField::Days), 31);
            // The write is never committed, so the directory still matches the snapshot
            // afterwards.
            QVERIFY(table.write(BookField::Days, FieldValue::ofInteger(7)));
            QCOMPARE(table.readInt32(BookField::Days), 7);
        } else {
            // A field that does not fit reports Incompatible rather than NotARecordStore or
            // WrongPassword.
            QCOMPARE(table.openStatus(), OpenStatus::Incompatible);
        }
    }
    QCOMPARE(snapshot(dir.path()), before);
    QVERIFY(dir.fatal.calls.empty());
}

// Runs the tests under a console application, with no GUI needed.
QTEST_GUILESS_MAIN(TestTableSession)
#include "tst_table_session.moc"
