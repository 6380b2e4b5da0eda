// The files of a data folder as the first version wrote them (tests/fixtures/data_v1, listed in
// its README): this version reads every one of them whole, and a later version of the layouts
// upgrades them without losing anything, after which this version still reads and writes them.

#include "book_contents.h"
#include "book_registry.h"
#include "diary_store.h"
#include "entry_drafts.h"
#include "mail_accounts.h"
#include "next_layouts.h"
#include "program_dir.h"
#include "program_settings.h"
#include "sqlite_handle.h"
#include "table_session.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <unistd.h>

using namespace wendlow;
using namespace wendlow::test;

namespace {

const Text kHappy = gbk("开心假期");
const Text kSummer = gbk("暑假日记");

std::vector<BookRecord> fixtureBooks() {
    return {{kHappy, gbk("小小主人"), gbk("这个假期我要快乐！"), 7, Text()},
            {kSummer, gbk("小明"), gbk("第一行留言\r\n第二行留言"), 31, gbk("mima123")}};
}

struct FixtureEntry {
    qint64 key;
    DiaryEntry entry;
};

// The entries of a fixture book; the dates are stored cut at 20 bytes, two of them in the middle
// of a character.
std::vector<FixtureEntry> fixtureEntries(const Text& book) {
    if (book == kHappy) {
        return {
            {1,
             {gbk("我的一天"), gbk("2010年2月14日9时5分7"), gbk("开心"), gbk("晴朗"),
              gbk("今天去公园玩了。\r\n看见了很多花。\r\n晚上早早睡觉。")}},
            {3,
             {gbk("二十个字节的标题正好"), gbk("2010年2月16日20时30") + "\xB7", gbk("兴奋"),
              gbk("小雪"), gbk("第一行\r\n第二行\r\n\r\n第四行，前面空了一行。\r\n")}},
            {4, {gbk("没有内容"), gbk("2010年2月17日8时0分0"), gbk("难过"), gbk("小雨"), Text()}}};
    }
    return {{1,
             {gbk("游泳"), gbk("2010年7月20日15时10") + "\xB7", gbk("开心"), gbk("晴朗"),
              gbk("今天学会了蛙泳。\r\n水有点凉。")}},
            {2,
             {gbk("读书笔记"), gbk("2010年7月21日21时0分"), gbk("平静"), gbk("阴天"),
              gbk("读了《西游记》第一回。\r\n孙悟空出世。")}}};
}

const MailAccount kAccount{Text("xiaoming@qq.com"), Text("abc123")};

// The fixture's data folder, copied into `to` (without its README).
bool copyFixture(const QString& to) {
    const QDir from(fixture(QStringLiteral("data_v1")));
    QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = from.relativeFilePath(source);
        if (relative == QLatin1String("README.md")) {
            continue;
        }
        const QString target = to + QLatin1Char('/') + relative;
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target) ||
            !QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner)) {
            return false;
        }
    }
    return true;
}

// Every file below `dir` with its bytes.
QMap<QString, QByteArray> treeBytes(const QString& dir) {
    QMap<QString, QByteArray> out;
    for (const QString& name : treeOf(dir)) {
        if (QFileInfo(dir + QLatin1Char('/') + name).isFile()) {
            out.insert(name, readFile(dir + QLatin1Char('/') + name));
        }
    }
    return out;
}

// Compares the book's entries with the fixture's, by key and by position; later entries are not
// looked at.
void compareEntries(DiaryStore& store, const Text& book) {
    const std::vector<FixtureEntry> expected = fixtureEntries(book);
    const std::optional<EntryListing> listing = store.listEntries(book);
    QVERIFY(listing);
    QVERIFY(listing->keys.size() >= expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(listing->keys[i], RecordKey{expected[i].key});
        const KeyedEntry byKey = store.readEntry(book, RecordKey{expected[i].key});
        QCOMPARE(byKey.outcome, EntryOutcome::Done);
        QCOMPARE(byKey.entry, expected[i].entry);
        QCOMPARE(entryAt(store, book, int(i)), std::optional(expected[i].entry));
    }
}

// A value as the tests show it: a text quoted, a number as it is.
Text shown(const FieldValue& value) {
    return isTextKind(value.kind) ? "'" + value.text + "'" : Text::number(value.integer);
}

// Every record of the file, read past the sessions so that nothing is upgraded: its key, then
// the values of all the fields the file has.
QByteArrayList storedRecords(const QString& path, const TableLayout& layout) {
    RecordStore rs(nullptr);
    if (!rs.open(path, layout.alias, layout.fileKey)) {
        return {"<does not open>"};
    }
    QByteArrayList out;
    const int fields = int(rs.fields().size());
    for (const RecordKey key : rs.keys()) {
        rs.goToKey(key);
        QByteArray line = QByteArray::number(key.id) + ":";
        for (int f = 1; f <= fields; ++f) {
            line += " " + shown(rs.read(f));
        }
        out << line;
    }
    return out;
}

// The number of fields the file has, read past the sessions.
int storedFieldCount(const QString& path, const TableLayout& layout) {
    RecordStore rs(nullptr);
    return rs.open(path, layout.alias, layout.fileKey) ? int(rs.fields().size()) : -1;
}

// The version the file names, read past the store; 0 when it names none.
int namedVersion(const QString& path) {
    Database db = Database::open(path, SQLITE_OPEN_READONLY);
    Statement stmt = Statement::prepare(db.get(), "SELECT value FROM wendlow_meta WHERE key = "
                                                  "'version'");
    return stmt && stmt.step() == SQLITE_ROW ? stmt.blob(0).toInt() : 0;
}

// What a test writes into field `number` of `spec`, and how it then reads.
FieldValue valueFor(const FieldSpec& spec, int number) {
    return isTextKind(spec.kind) ? FieldValue::ofText(gbk("值") + Text::number(number))
                                 : FieldValue::ofInteger(number);
}

// Opens the file with the later version of `old`, then with `old` again, checking that nothing
// of what it held was lost and that both versions write into it.
template <typename Field>
void upgradeAndCheck(TempDir& dir, const QString& path, const TableLayout& old,
                     const TableLayout& next) {
    const QByteArrayList before = storedRecords(path, old);
    QCOMPARE(namedVersion(path), 0);
    const AddedFields added = addedFields(old);
    // What the fields added to the file read as in its records: those of this version's layout
    // that the first version lacked (the mail accounts have some), then those of the later one.
    QByteArray upgradeBlanks;
    for (size_t n = size_t(storedFieldCount(path, old)); n < next.fields.size(); ++n) {
        upgradeBlanks += isTextKind(next.fields[n].kind) ? " ''" : " 0";
    }
    const QByteArray blanks = " '' '' 0";

    {
        // The session is dropped: the upgrade stays all the same.
        TableSession<Field> table(dir.fatal.handler(), path, next);
        QVERIFY(table);
        QCOMPARE(qsizetype(table.count()), before.size());
        for (int i = 0; i < table.count(); ++i, table.next()) {
            QCOMPARE(table.readText(Field(added.text)), Text());
            QCOMPARE(table.readText(Field(added.memo)), Text());
            QCOMPARE(table.readInt32(Field(added.integer)), 0);
        }
        QVERIFY(table.addBlankRecord());
    }
    QCOMPARE(namedVersion(path), next.version);
    QByteArrayList upgraded;
    for (const QByteArray& line : before) {
        upgraded << line + upgradeBlanks;
    }
    QCOMPARE(storedRecords(path, old), upgraded);

    // A record of the later version, and one of this version: the fields it does not know are
    // blank in it, and the file stays of the later version.
    QByteArray later;
    {
        TableSession<Field> table(dir.fatal.handler(), path, next);
        QVERIFY(table.addBlankRecord());
        for (int n = 1; n <= int(next.fields.size()); ++n) {
            const FieldValue value = valueFor(next.fields[size_t(n) - 1], n);
            QVERIFY(table.write(Field(n), value));
            later += " " + shown(value);
        }
        QVERIFY(table.commit());
    }
    QByteArray earlier;
    {
        TableSession<Field> table(dir.fatal.handler(), path);
        QVERIFY(table);
        QVERIFY(table.addBlankRecord());
        for (int n = 1; n <= int(old.fields.size()); ++n) {
            const FieldValue value = valueFor(old.fields[size_t(n) - 1], 10 + n);
            QVERIFY(table.write(Field(n), value));
            earlier += " " + shown(value);
        }
        QVERIFY(table.commit());
    }
    QCOMPARE(namedVersion(path), next.version);
    const QByteArrayList after = storedRecords(path, old);
    QCOMPARE(after.size(), before.size() + 2);
    QCOMPARE(after.mid(0, before.size()), upgraded);
    QVERIFY2(after[before.size()].endsWith(later), after[before.size()].constData());
    QVERIFY2(after[before.size() + 1].endsWith(earlier + blanks),
             after[before.size() + 1].constData());
}

// A small file system of its own, so that a file can really be read-only for root too.
class ReadOnlyDisk {
  public:
    explicit ReadOnlyDisk(const QString& at) : at_(QFile::encodeName(at)) {}
    ~ReadOnlyDisk() {
        if (mounted_ && ::umount(at_.constData()) != 0) {
            ::umount2(at_.constData(), MNT_DETACH);
        }
    }
    ReadOnlyDisk(const ReadOnlyDisk&) = delete;
    ReadOnlyDisk& operator=(const ReadOnlyDisk&) = delete;
    // Mounts it writable; empty, or why it could not be.
    QString mount() {
        if (::geteuid() != 0) {
            return QStringLiteral("mounting a small tmpfs needs root");
        }
        if (::mount("tmpfs", at_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") != 0) {
            return QStringLiteral("mount -t tmpfs failed: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        }
        mounted_ = true;
        return {};
    }
    bool makeReadOnly() {
        return ::mount(nullptr, at_.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

  private:
    QByteArray at_;
    bool mounted_ = false;
};

} // namespace

class TestFileVersions : public QObject {
    Q_OBJECT

  private slots:
    void firstVersionFilesReadWhole();
    void laterVersionUpgradesEveryFile_data();
    void laterVersionUpgradesEveryFile();
    void readOnlyOlderFileOpensAsItIs();
};

void TestFileVersions::firstVersionFilesReadWhole() {
    ProgramDir dir;
    QVERIFY(copyFixture(dir.path()));
    QMap<QString, QByteArray> before = treeBytes(dir.path());
    const DataContext& context = dir.context();

    BookRegistry registry(context);
    QCOMPARE(registry.ensureRegistry().outcome, RegistryCheck::Outcome::Ready);
    QCOMPARE(registry.countBooks(), 2);
    const std::vector<BookRecord> books = fixtureBooks();
    QCOMPARE(registry.readBook(0), std::optional(books[0]));
    QCOMPARE(registry.readBook(1), std::optional(books[1]));
    QCOMPARE(registry.readBookPassword(1), std::optional(gbk("mima123")));
    // The registry is brought up to date as it opens (version 2 adds the daily goal, none for
    // an old book); its books stay as they were.
    const QString registryFile = dir.path(QStringLiteral("DATEINI/Inf.edb"));
    QCOMPARE(namedVersion(registryFile), registryTable().version);
    QCOMPARE(storedFieldCount(registryFile, registryTable()), int(registryTable().fields.size()));
    before.remove(QStringLiteral("DATEINI/Inf.edb"));

    DiaryStore store(context);
    for (const Text& book : {kHappy, kSummer}) {
        QCOMPARE(store.checkBookFile(book).outcome, DiaryStore::FileCheck::Outcome::Sound);
        QCOMPARE(store.countEntries(book), int(fixtureEntries(book).size()));
        compareEntries(store, book);
        if (QTest::currentTestFailed()) {
            return;
        }
    }

    // The mail account store brings its file up to date as it opens it (version 2 keeps the
    // texts whole); the account stays as it was.
    const QString mail = dir.path(QStringLiteral("DATEINI/em.edb"));
    const QByteArrayList mailRecords = storedRecords(mail, mailAccountTable());
    QCOMPARE(MailAccounts(context).loadMailAccount(), std::optional(kAccount));
    QCOMPARE(namedVersion(mail), mailAccountTable().version);
    QCOMPARE(storedRecords(mail, mailAccountTable()),
             QByteArrayList{mailRecords.first() + " '' '' '' ''"});
    before.remove(QStringLiteral("DATEINI/em.edb"));

    const ProgramSettings settings(context);
    QCOMPARE(settings.version(), Text("1.0"));
    QVERIFY(settings.welcomeHidden());
    QVERIFY(settings.rememberName());
    QCOMPARE(settings.rememberedOwner(), gbk("小明"));

    const EntryDrafts drafts(context);
    const EntryDrafts::Draft happyDraft{{gbk("还没写完"), gbk("2010年2月18日11时0分0秒"),
                                         gbk("开心"), gbk("晴朗"), gbk("写到一半\r\n")},
                                        std::nullopt};
    const EntryDrafts::Draft summerDraft{{gbk("游泳"), gbk("2010年7月20日15时10分0秒"), gbk("开心"),
                                          gbk("晴朗"),
                                          gbk("今天学会了蛙泳。\r\n水有点凉。\r\n改了一行。")},
                                         RecordKey{1}};
    QCOMPARE(drafts.find(kHappy), std::optional(happyDraft));
    QCOMPARE(drafts.find(kSummer), std::optional(summerDraft));

    // Every other file of the first version is read as it is: not one byte changes.
    QMap<QString, QByteArray> after = treeBytes(dir.path());
    after.remove(QStringLiteral("DATEINI/em.edb"));
    after.remove(QStringLiteral("DATEINI/Inf.edb"));
    QCOMPARE(after, before);
    QVERIFY(dir.fatal.calls.empty());
}

void TestFileVersions::laterVersionUpgradesEveryFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("which"); // 0 entries, 1 the registry, 2 mail accounts
    QTest::newRow("the registry") << QStringLiteral("DATEINI/Inf.edb") << 1;
    QTest::newRow("a book with a gap in its keys") << QStringLiteral("开心假期/Diary.edb") << 0;
    QTest::newRow("a locked book") << QStringLiteral("暑假日记/Diary.edb") << 0;
    QTest::newRow("the mail accounts") << QStringLiteral("DATEINI/em.edb") << 2;
}

void TestFileVersions::laterVersionUpgradesEveryFile() {
    QFETCH(QString, file);
    QFETCH(int, which);
    ProgramDir dir;
    QVERIFY(copyFixture(dir.path()));
    const QString path = dir.path(file);
    const DataContext& context = dir.context();

    if (which == 0) {
        upgradeAndCheck<EntryField>(dir, path, entryTable(), nextEntryTable());
    } else if (which == 1) {
        upgradeAndCheck<BookField>(dir, path, registryTable(), nextRegistryTable());
    } else {
        upgradeAndCheck<AccountField>(dir, path, mailAccountTable(), nextMailAccountTable());
    }
    if (QTest::currentTestFailed()) {
        return;
    }

    // This version reads the upgraded file as the fixture lists it, and saves into it.
    if (which == 0) {
        const Text book = fromUnicode(QFileInfo(path).dir().dirName());
        DiaryStore store(context);
        QCOMPARE(store.checkBookFile(book).outcome, DiaryStore::FileCheck::Outcome::Sound);
        compareEntries(store, book);
        const DiaryEntry entry{gbk("升级以后"), gbk("2010年8月1日"), gbk("开心"), gbk("晴朗"),
                               gbk("还能写。\r\n")};
        QVERIFY(store.appendEntry(book, entry));
        QCOMPARE(entryAt(store, book, store.countEntries(book) - 1), std::optional(entry));
    } else if (which == 1) {
        BookRegistry registry(context);
        QCOMPARE(registry.ensureRegistry().outcome, RegistryCheck::Outcome::Ready);
        QCOMPARE(registry.readBook(0), std::optional(fixtureBooks()[0]));
        QCOMPARE(registry.readBook(1), std::optional(fixtureBooks()[1]));
        const BookRecord book{gbk("寒假"), gbk("小红"), gbk("留言"), 20, Text()};
        QCOMPARE(registry.appendBook(book), RegistryResult::Ok);
        QCOMPARE(registry.readBook(registry.countBooks() - 1), std::optional(book));
    } else {
        // The last record is offered, its texts whole; a store leaves one account.
        MailAccounts accounts(context);
        const MailAccount latest{gbk("值13"), gbk("值14"), gbk("值15"), gbk("值16")};
        QCOMPARE(accounts.loadMailAccount(), std::optional(latest));
        const MailAccount other{Text("other@example.com"), Text("pw"), Text("friend@example.com"),
                                Text("smtp.example.com")};
        QVERIFY(accounts.storeMailAccount(other));
        QCOMPARE(accounts.loadMailAccount(), std::optional(other));
        QCOMPARE(countRecords<AccountField>(nullptr, path), 1);
    }
    const int laterVersion = which == 0   ? nextEntryTable().version
                             : which == 1 ? nextRegistryTable().version
                                          : nextMailAccountTable().version;
    QCOMPARE(namedVersion(path), laterVersion);
    QVERIFY(dir.fatal.calls.empty());
}

// An older file that cannot be upgraded, here on a read-only disk, is still read: the fields it
// lacks read as empty and take nothing.
void TestFileVersions::readOnlyOlderFileOpensAsItIs() {
    ProgramDir dir;
    const QString disk = dir.path(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk));
    ReadOnlyDisk mount(disk);
    const QString why = mount.mount();
    if (!why.isEmpty()) {
        QSKIP(qPrintable(why));
    }
    const Text book = kHappy;
    const QString path = disk + QStringLiteral("/开心假期/Diary.edb");
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(QFile::copy(fixture(QStringLiteral("data_v1/开心假期/Diary.edb")), path));
    QVERIFY(mount.makeReadOnly());
    const QByteArray before = readFile(path);

    {
        TableSession<EntryField> table(dir.fatal.handler(), path, nextEntryTable());
        QVERIFY(table);
        const AddedFields added = addedFields(entryTable());
        QCOMPARE(table.count(), 3);
        QCOMPARE(table.readText(EntryField::Title), gbk("我的一天"));
        QCOMPARE(table.readText(EntryField(added.text)), Text());
        QCOMPARE(table.readText(EntryField(added.memo)), Text());
        QCOMPARE(table.readInt32(EntryField(added.integer)), 0);
        int visits = 0;
        QVERIFY(
            table.scanText(EntryField(added.memo), [&visits](int, QByteArrayView) { ++visits; }));
        QCOMPARE(visits, 0);
        QVERIFY(!table.write(EntryField(added.text), FieldValue::ofText("x")));
    }
    DataContext context = dir.context();
    context.programDir = disk;
    DiaryStore store(context);
    compareEntries(store, book);
    QCOMPARE(readFile(path), before);
    QCOMPARE(namedVersion(path), 0);
    QVERIFY(dir.fatal.calls.empty());
}

QTEST_GUILESS_MAIN(TestFileVersions)
#include "tst_file_versions.moc"
