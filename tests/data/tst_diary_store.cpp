#include "diary_store.h"

#include "book_contents.h"
#include "clock.h"
#include "program_dir.h"
#include "table_files.h"
#include "table_session.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;

Q_DECLARE_METATYPE(wendlow::Text)

namespace {

DiaryEntry entry(const char* title, const char* content = "") {
    return {gbk(title), gbk("2008年1月25日"), gbk("开心"), gbk("晴"), gbk(content)};
}

// A book of the entries given, made in a program directory of its own.
struct BookFixture {
    explicit BookFixture(const std::vector<DiaryEntry>& entries) {
        ok = store.createBookFiles(book);
        for (const DiaryEntry& e : entries) {
            ok = ok && store.appendEntry(book, e);
        }
        const std::optional<EntryListing> listing = store.listEntries(book);
        ok = ok && listing && listing->keys.size() == entries.size();
        if (listing) {
            keys = listing->keys;
        }
    }
    std::vector<Text> titles() { return entryTitles(store, book); }

    ProgramDir dir;
    DiaryStore store{dir.context()};
    const Text book = gbk("寒假");
    std::vector<RecordKey> keys;
    bool ok = false;
};

std::vector<Text> gbkList(std::initializer_list<const char*> utf8) {
    std::vector<Text> out;
    for (const char* t : utf8) {
        out.push_back(gbk(t));
    }
    return out;
}

} // namespace

class TestDiaryStore : public QObject {
    Q_OBJECT

  private slots:
    void roundTripKeepsAllFiveFields();
    void textFieldsAreCutTo20Bytes_data();
    void textFieldsAreCutTo20Bytes();
    void longContentWithLineBreaksIsKeptWhole();
    void entriesAreListedInFileOrder();
    void deleteFirstMovesLaterEntriesDown();
    void removedBookFolderReadsEmptyAndTakesNothing();
    void createBookFilesKeepsExistingEntries();
    void createBookFilesMakesFolderAndFile();
    void unsafeNameIsNeverAPath_data();
    void unsafeNameIsNeverAPath();
    void foreignFileWithNumericTitleIsNotRead();
    void keyedOperationsActOnTheirOwnEntryOnly();
    void replaceEntryRewritesItInPlace();
    void keyedOperationsOnAMissingFile();
    void findEntries_data();
    void findEntries();
    void listEntriesGivesKeysAndDays();
};

void TestDiaryStore::roundTripKeepsAllFiveFields() {
    ProgramDir dir;
    DiaryStore store(dir.context());
    const Text book = gbk("开心假期");
    QVERIFY(store.createBookFiles(book));

    const DiaryEntry e{gbk("第一天"), gbk("2008年1月25日9时5分"), gbk("高兴"), gbk("多云"),
                       gbk("今天去了公园。\r\n玩得很开心！")};
    QVERIFY(store.appendEntry(book, e));
    QCOMPARE(store.countEntries(book), 1);
    QCOMPARE(entryAt(store, book, 0), std::optional<DiaryEntry>(e));
    QVERIFY(dir.fatal.calls.empty());
}

void TestDiaryStore::textFieldsAreCutTo20Bytes_data() {
    QTest::addColumn<Text>("title");
    QTest::addColumn<Text>("date");
    QTest::addColumn<Text>("storedTitle");
    QTest::addColumn<Text>("storedDate");

    const Text title25 = gbk("一二三四五六七八九十一二") + "x"; // 24 + 1 bytes
    const Text shortTitle = gbk("寒假");

    // 9:05:03 on 25 January 2008 is 22 bytes; its first 20 end with the digit of the seconds.
    const Text withSeconds = formatDateTime(QDateTime(QDate(2008, 1, 25), QTime(9, 5, 3)));
    // 1:01:01 on 1 January 2008 is 21 bytes; the cut keeps only the lead byte of "秒".
    const Text oneByteTooLong = formatDateTime(QDateTime(QDate(2008, 1, 1), QTime(1, 1, 1)));
    const Text dateOnly = formatDateTime(QDateTime(QDate(2008, 1, 25), QTime(0, 0)));

    QCOMPARE(withSeconds.size(), 22);
    QCOMPARE(oneByteTooLong.size(), 21);

    QTest::newRow("title of 25 bytes")
        << title25 << dateOnly << gbk("一二三四五六七八九十") << dateOnly;
    QTest::newRow("date with seconds, 22 bytes")
        << shortTitle << withSeconds << shortTitle << gbk("2008年1月25日9时5分3");
    QTest::newRow("date of 21 bytes") << shortTitle << oneByteTooLong << shortTitle
                                      << gbk("2008年1月1日1时1分1") + gbk("秒").left(1);
    QTest::newRow("date only") << shortTitle << dateOnly << shortTitle << gbk("2008年1月25日");
}

void TestDiaryStore::textFieldsAreCutTo20Bytes() {
    QFETCH(Text, title);
    QFETCH(Text, date);
    QFETCH(Text, storedTitle);
    QFETCH(Text, storedDate);

    ProgramDir dir;
    DiaryStore store(dir.context());
    const Text book = gbk("寒假");
    QVERIFY(store.createBookFiles(book));
    QVERIFY(store.appendEntry(book, {title, date, gbk("心情很好，非常非常好呀"), gbk("晴"), {}}));

    const auto read = entryAt(store, book, 0);
    QVERIFY(read);
    QCOMPARE(read->title, storedTitle);
    QCOMPARE(read->date, storedDate);
    QCOMPARE(read->mood, gbk("心情很好，非常非常好"));
    QCOMPARE(entryTitles(store, book), std::vector<Text>{storedTitle});
}

void TestDiaryStore::longContentWithLineBreaksIsKeptWhole() {
    ProgramDir dir;
    DiaryStore store(dir.context());
    const Text book = gbk("寒假");
    QVERIFY(store.createBookFiles(book));

    Text content;
    for (int i = 0; content.size() < 6000; ++i) {
        content += gbk("第") + Text::number(i) + gbk("行：今天天气很好，我们去放风筝。\r\n");
    }
    content += "\r\n\r\n"; // blank lines at the end stay too
    QVERIFY(store.appendEntry(book, {gbk("长"), {}, {}, {}, content}));
    const auto read = entryAt(store, book, 0);
    QVERIFY(read);
    QCOMPARE(read->content.size(), content.size());
    QCOMPARE(read->content, content);
}

void TestDiaryStore::entriesAreListedInFileOrder() {
    ProgramDir dir;
    DiaryStore store(dir.context());
    const Text book = gbk("寒假");
    QVERIFY(store.createBookFiles(book));
    QCOMPARE(store.countEntries(book), 0);
    QVERIFY(entryTitles(store, book).empty());

    for (const char* t : {"丙", "甲", "乙", "甲"}) {
        QVERIFY(store.appendEntry(book, entry(t, t)));
    }
    QCOMPARE(store.countEntries(book), 4);
    const std::vector<Text> expected{gbk("丙"), gbk("甲"), gbk("乙"), gbk("甲")};
    QCOMPARE(entryTitles(store, book), expected);
    QCOMPARE(entryAt(store, book, 2)->content, gbk("乙"));
}

void TestDiaryStore::deleteFirstMovesLaterEntriesDown() {
    ProgramDir dir;
    DiaryStore store(dir.context());
    const Text book = gbk("寒假");
    QVERIFY(store.createBookFiles(book));
    const DiaryEntry first = entry("一", "第一篇"), second = entry("二", "第二篇"),
                     third = entry("三", "第三篇");
    for (const DiaryEntry& e : {first, second, third}) {
        QVERIFY(store.appendEntry(book, e));
    }

    QCOMPARE(store.deleteEntry(book, entryKeys(store, book).front()), EntryOutcome::Done);
    QCOMPARE(store.countEntries(book), 2);
    QCOMPARE(entryAt(store, book, 0), std::optional<DiaryEntry>(second));
    QCOMPARE(entryAt(store, book, 1), std::optional<DiaryEntry>(third));

    // The compacted file goes on taking entries at its end.
    QVERIFY(store.appendEntry(book, first));
    const std::vector<Text> titles{gbk("二"), gbk("三"), gbk("一")};
    QCOMPARE(entryTitles(store, book), titles);
}

void TestDiaryStore::removedBookFolderReadsEmptyAndTakesNothing() {
    ProgramDir dir;
    DiaryStore store(dir.context());
    const Text book = gbk("开心假期");
    QVERIFY(store.createBookFiles(book));
    QVERIFY(store.appendEntry(book, entry("一")));
    const RecordKey key = entryKeys(store, book).front();
    QVERIFY(QDir(dir.path(QStringLiteral("开心假期"))).removeRecursively());

    QCOMPARE(store.countEntries(book), 0);
    QVERIFY(entryTitles(store, book).empty());
    QCOMPARE(store.readEntry(book, key).outcome, EntryOutcome::Unavailable);
    QVERIFY(!store.appendEntry(book, entry("二")));
    QCOMPARE(store.deleteEntry(book, key), EntryOutcome::Unavailable);
    QCOMPARE(treeOf(dir.path()), QStringList());
    QVERIFY(dir.fatal.calls.empty());
}

void TestDiaryStore::createBookFilesKeepsExistingEntries() {
    ProgramDir dir;
    DiaryStore store(dir.context());
    const Text book = gbk("开心假期");
    QVERIFY(store.createBookFiles(book));
    const DiaryEntry a = entry("一", "第一篇"), b = entry("二", "第二篇");
    QVERIFY(store.appendEntry(book, a));
    QVERIFY(store.appendEntry(book, b));

    // A second book of the same name, or the registry made anew, must not empty the book.
    QVERIFY(store.createBookFiles(book));
    QCOMPARE(store.countEntries(book), 2);
    QCOMPARE(entryAt(store, book, 0), std::optional<DiaryEntry>(a));
    QCOMPARE(entryAt(store, book, 1), std::optional<DiaryEntry>(b));
}

void TestDiaryStore::createBookFilesMakesFolderAndFile() {
    ProgramDir dir;
    DiaryStore store(dir.context());
    const Text book = gbk("寒假 日记");
    const QString file = dir.path(QStringLiteral("寒假 日记/Diary.edb"));
    QCOMPARE(store.entryFilePath(book), file);

    QVERIFY(store.createBookFiles(book));
    QVERIFY(QFileInfo(file).isFile());

    QVERIFY(hasLayoutAndKey(file, entryTable()));
    QCOMPARE(store.countEntries(book), 0);
    QVERIFY(store.appendEntry(book, entry("一")));
    QCOMPARE(store.countEntries(book), 1);
}

void TestDiaryStore::unsafeNameIsNeverAPath_data() {
    QTest::addColumn<Text>("name");
    QTest::newRow("climbs out") << Text("../x");
    QTest::newRow("subfolder") << Text("a/b");
    QTest::newRow("empty") << Text();
    QTest::newRow("settings folder") << Text("DATEINI");
}

void TestDiaryStore::unsafeNameIsNeverAPath() {
    QFETCH(Text, name);
    // The program directory sits inside a folder of its own, so that anything escaping it shows.
    QTemporaryDir outer;
    QVERIFY(outer.isValid());
    const QString programDir = outer.path() + QStringLiteral("/program");
    QVERIFY(QDir().mkpath(programDir));
    FatalRecorder fatal;
    FixedClock clock;
    DiaryStore store(DataContext{programDir, fatal.handler(), &clock});

    QCOMPARE(store.entryFilePath(name), QString());
    QVERIFY(!store.createBookFiles(name));
    QVERIFY(!store.appendEntry(name, entry("一")));
    QCOMPARE(store.countEntries(name), 0);
    QVERIFY(entryTitles(store, name).empty());
    QCOMPARE(store.readEntry(name, RecordKey{1}).outcome, EntryOutcome::Unavailable);
    QVERIFY(store.deleteEntry(name, RecordKey{1}) != EntryOutcome::Done);
    QVERIFY(store.replaceEntry(name, RecordKey{1}, entry("二")) != EntryOutcome::Done);
    QCOMPARE(treeOf(outer.path()), QStringList{QStringLiteral("program")});
}

// A title of another kind, which only a file of another layout has, makes the book's file one
// that does not open: nothing is read from it or written into it, and nothing ends the program.
void TestDiaryStore::foreignFileWithNumericTitleIsNotRead() {
    ProgramDir dir;
    const Text book = gbk("寒假");
    const QString path = dir.path(QStringLiteral("寒假/Diary.edb"));
    TableLayout numericTitle = entryTable();
    numericTitle.fields[0].kind = FieldKind::Integer;
    QVERIFY(writeTableFile<EntryField>(path, numericTitle,
                                       {{{EntryField::Title, FieldValue::ofInteger(42)},
                                         {EntryField::Content, FieldValue::ofText(gbk("内容"))}}}));
    const QByteArray before = readFile(path);
    DiaryStore store(dir.context());

    QVERIFY(entryTitles(store, book).empty());
    QCOMPARE(store.readEntry(book, RecordKey{1}).outcome, EntryOutcome::Unavailable);
    QCOMPARE(store.countEntries(book), 0);
    QVERIFY(!store.appendEntry(book, {gbk("新"), Text(), Text(), Text(), Text()}));
    QCOMPARE(readFile(path), before);
    QVERIFY(dir.fatal.calls.empty());
}

// Another session changes the book behind a list that keeps keys: the keys still name exactly
// their own entries, or nothing.
void TestDiaryStore::keyedOperationsActOnTheirOwnEntryOnly() {
    BookFixture f({entry("一", "第一篇"), entry("二", "第二篇"), entry("三", "第三篇")});
    QVERIFY(f.ok);
    DiaryStore& store = f.store;
    const KeyedEntry read = store.readEntry(f.book, f.keys[1]);
    QCOMPARE(read.outcome, EntryOutcome::Done);
    QCOMPARE(read.entry, entry("二", "第二篇"));

    // As another session of the program would.
    QCOMPARE(DiaryStore(f.dir.context()).deleteEntry(f.book, f.keys[1]), EntryOutcome::Done);
    QCOMPARE(store.readEntry(f.book, f.keys[1]).outcome, EntryOutcome::Gone);
    QCOMPARE(store.deleteEntry(f.book, f.keys[1]), EntryOutcome::Gone);
    QCOMPARE(store.replaceEntry(f.book, f.keys[1], entry("新")), EntryOutcome::Gone);
    QCOMPARE(f.titles(), gbkList({"一", "三"}));
    QCOMPARE(store.readEntry(f.book, f.keys[2]).entry, entry("三", "第三篇"));

    // The last entry goes and a new one comes: the old key does not reach the new entry.
    QCOMPARE(store.deleteEntry(f.book, f.keys[2]), EntryOutcome::Done);
    QVERIFY(store.appendEntry(f.book, entry("四")));
    QCOMPARE(store.readEntry(f.book, f.keys[2]).outcome, EntryOutcome::Gone);
    QCOMPARE(store.deleteEntry(f.book, f.keys[2]), EntryOutcome::Gone);
    QCOMPARE(f.titles(), gbkList({"一", "四"}));

    const std::optional<std::vector<Text>> titles =
        store.readTitles(f.book, std::vector<RecordKey>{f.keys[2], f.keys[0], f.keys[1]});
    QCOMPARE(titles, std::optional<std::vector<Text>>(gbkList({"", "一", ""})));
    QVERIFY(f.dir.fatal.calls.empty());
}

void TestDiaryStore::replaceEntryRewritesItInPlace() {
    BookFixture f({entry("一", "第一篇"), entry("二", "第二篇"), entry("三", "第三篇")});
    QVERIFY(f.ok);
    const DiaryEntry changed{gbk("一二三四五六七八九十一二") + "x", gbk("2010年2月14日9时5分3秒"),
                             gbk("兴奋"), gbk("多云"), gbk("改过的内容\r\n第二行")};
    QCOMPARE(f.store.replaceEntry(f.book, f.keys[1], changed), EntryOutcome::Done);

    // Cut as an append cuts, at the same place, under the same key.
    DiaryEntry stored = changed;
    stored.title = changed.title.left(20);
    stored.date = changed.date.left(20);
    QCOMPARE(f.store.countEntries(f.book), 3);
    QCOMPARE(entryAt(f.store, f.book, 1), std::optional<DiaryEntry>(stored));
    QCOMPARE(f.store.readEntry(f.book, f.keys[1]).entry, stored);
    QCOMPARE(f.titles(), (std::vector<Text>{gbk("一"), stored.title, gbk("三")}));
    QCOMPARE(f.store.listEntries(f.book)->keys, f.keys);

    // An entry replaced by an empty one is emptied, not removed.
    QCOMPARE(f.store.replaceEntry(f.book, f.keys[0], DiaryEntry{}), EntryOutcome::Done);
    QCOMPARE(entryAt(f.store, f.book, 0), std::optional<DiaryEntry>(DiaryEntry{}));
    QCOMPARE(f.store.countEntries(f.book), 3);
}

void TestDiaryStore::keyedOperationsOnAMissingFile() {
    BookFixture f({entry("一")});
    QVERIFY(f.ok);
    QVERIFY(QDir(f.dir.path(QStringLiteral("寒假"))).removeRecursively());
    DiaryStore& store = f.store;
    QCOMPARE(store.readEntry(f.book, f.keys[0]).outcome, EntryOutcome::Unavailable);
    QCOMPARE(store.deleteEntry(f.book, f.keys[0]), EntryOutcome::Unavailable);
    QCOMPARE(store.replaceEntry(f.book, f.keys[0], entry("二")), EntryOutcome::Unavailable);
    QVERIFY(!store.listEntries(f.book));
    QVERIFY(!store.readTitles(f.book, f.keys));
    QVERIFY(!store.findEntries(f.book, gbk("一")));
    QCOMPARE(treeOf(f.dir.path()), QStringList());
    QVERIFY(f.dir.fatal.calls.empty());
}

void TestDiaryStore::findEntries_data() {
    QTest::addColumn<Text>("query");
    QTest::addColumn<std::vector<int>>("found"); // positions in the book

    QTest::newRow("two characters") << gbk("西瓜") << std::vector<int>{0};
    QTest::newRow("one character") << gbk("形") << std::vector<int>{3};
    QTest::newRow("title only") << Text("Holi") << std::vector<int>{1};
    QTest::newRow("content only") << gbk("三角") << std::vector<int>{3};
    QTest::newRow("both, listed once") << gbk("日记") << std::vector<int>{4};
    QTest::newRow("other case") << Text("park") << std::vector<int>{1};
    QTest::newRow("title, other case") << Text("HOLIDAY") << std::vector<int>{1};
    // "癮" carries the byte of the letter a; "中文" carries the bytes of "形".
    QTest::newRow("a letter") << Text("a") << std::vector<int>{1};
    QTest::newRow("not across title and content") << gbk("瓜今") << std::vector<int>{};
    QTest::newRow("nowhere") << gbk("不存在") << std::vector<int>{};
    QTest::newRow("empty: every entry") << Text() << std::vector<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("mood") << gbk("难过") << std::vector<int>{2};
    QTest::newRow("weather") << gbk("下雪") << std::vector<int>{2};
    QTest::newRow("date as written") << gbk("2008年1月25日") << std::vector<int>{0, 1, 4};
    // A day, however the entry's date writes it.
    QTest::newRow("day as written elsewhere") << gbk("2026年12月6日") << std::vector<int>{3};
    QTest::newRow("day without its year") << gbk("12月6日") << std::vector<int>{3};
    QTest::newRow("day by dashes, with blanks") << Text(" 2026-12-06 ") << std::vector<int>{3};
    QTest::newRow("day of another year") << Text("2025-12-06") << std::vector<int>{};
    QTest::newRow("day and more words") << gbk("12月6日公园") << std::vector<int>{};
}

void TestDiaryStore::findEntries() {
    QFETCH(Text, query);
    QFETCH(std::vector<int>, found);
    DiaryEntry rainy = entry("中文", "没有别的");
    rainy.date = gbk("12月5日");
    rainy.mood = gbk("难过");
    rainy.weather = gbk("下雪");
    DiaryEntry dashed = entry("形状", "画了三角形");
    dashed.date = "2026-12-06";
    BookFixture f({entry("西瓜", "今天吃了西瓜。"), entry("Holiday", "We went to the PARK."), rainy,
                   dashed, entry("日记", "癮日记"), DiaryEntry{}});
    QVERIFY(f.ok);
    std::vector<RecordKey> expected;
    expected.reserve(found.size());
    for (int position : found) {
        expected.push_back(f.keys[static_cast<size_t>(position)]);
    }
    QCOMPARE(f.store.findEntries(f.book, query), std::optional<std::vector<RecordKey>>(expected));
    QVERIFY(f.dir.fatal.calls.empty());
}

void TestDiaryStore::listEntriesGivesKeysAndDays() {
    std::vector<DiaryEntry> entries(7);
    const char* dates[] = {"2010年2月14日9时5分", "明天",    "2010年2月14日", "2010年2月30日",
                           "2010年2月15日",       "2月16号", "2010-02-17"};
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].date = gbk(dates[i]);
        entries[i].title = Text::number(static_cast<int>(i));
    }
    BookFixture f(entries);
    QVERIFY(f.ok);
    const std::optional<EntryListing> listing = f.store.listEntries(f.book);
    QVERIFY(listing);
    const std::pair<size_t, QDate> expected[] = {{0, QDate(2010, 2, 14)},
                                                 {2, QDate(2010, 2, 14)},
                                                 {4, QDate(2010, 2, 15)},
                                                 {5, QDate(2010, 2, 16)},
                                                 {6, QDate(2010, 2, 17)}};
    QCOMPARE(listing->days.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        QCOMPARE(listing->days[i].key, f.keys[expected[i].first]);
        QCOMPARE(listing->days[i].day, expected[i].second);
    }
    QVERIFY(listing->firstTitles.empty());

    // The titles of the first entries come along when asked for.
    QCOMPARE(f.store.listEntries(f.book, 2)->firstTitles, (std::vector<Text>{"0", "1"}));
    QCOMPARE(f.store.listEntries(f.book, 9)->firstTitles,
             (std::vector<Text>{"0", "1", "2", "3", "4", "5", "6"}));
}

QTEST_GUILESS_MAIN(TestDiaryStore)
#include "tst_diary_store.moc"
