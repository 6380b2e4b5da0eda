// The drafts file: every byte of an entry comes back, each book keeps its own draft, and a file
// that is not a drafts file is never taken for one.

#include "entry_drafts.h"
#include "program_dir.h"

#include <QDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace wendlow;
using namespace wendlow::test;

Q_DECLARE_METATYPE(wendlow::DiaryEntry)

class TestEntryDrafts : public QObject {
    Q_OBJECT

  private slots:
    void roundTrip_data();
    void roundTrip();
    void notADraftsFile_data();
    void notADraftsFile();
    void eachBookItsOwn();
    void openedFromComesBack();
    void draftsOfOtherVersions_data();
    void draftsOfOtherVersions();
    void foreignDraftsFileIsReplaced_data();
    void foreignDraftsFileIsReplaced();
    void draftsTooLargeToReadAreNotWritten();
};

void TestEntryDrafts::roundTrip_data() {
    QTest::addColumn<DiaryEntry>("entry");
    QTest::newRow("an entry") << DiaryEntry{gbk("我的一天"), gbk("2010年2月14日9时5分"),
                                            gbk("开心"), gbk("晴"), gbk("第一行\r\n第二行")};
    // What an entry file cannot carry, a draft must.
    QTest::newRow("hyphens, zero bytes and line breaks")
        << DiaryEntry{Text("a\r\nb"), Text(), Text("\n"), Text(36, '-'),
                      Text(36, '-') + Text(3, '\0') + "\n12\n" + gbk("尾")};
    QTest::newRow("all empty") << DiaryEntry{};
    QTest::newRow("a large content") << DiaryEntry{gbk("长"), gbk("日"), gbk("心"), gbk("天"),
                                                   gbk("很长的一天。\r\n").repeated(50000)};
}

void TestEntryDrafts::roundTrip() {
    QFETCH(DiaryEntry, entry);
    ProgramDir dir;
    QVERIFY(QDir().mkpath(dir.path(QStringLiteral("DATEINI"))));
    EntryDrafts drafts(dir.context());
    QVERIFY(drafts.keep(gbk("开心假期"), entry));
    QCOMPARE(EntryDrafts(dir.context()).draftFor(gbk("开心假期")), std::optional(entry));
}

void TestEntryDrafts::notADraftsFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray head = "Wendlow drafts 1\n";
    QTest::newRow("garbage") << QByteArray("\x01\x02\x03 garbage");
    QTest::newRow("cut short") << head + "8\n" + gbk("开心假期") + "\n5\nab";
    QTest::newRow("a length beyond the file") << head + "99999999\nx\n";
    QTest::newRow("a negative length") << head + "-1\n\n";
    QTest::newRow("a book without its entry") << head + "2\nab\n";
    const QByteArray parts = "2\nab\n0\n\n0\n\n0\n\n0\n\n0\n\n";
    QTest::newRow("an entry without its key line") << head + parts;
    QTest::newRow("a key that is not a number") << head + parts + "2\nx1\n";
    QTest::newRow("a key of 0") << head + parts + "1\n0\n";
    const QByteArray second = "Wendlow drafts 2\n";
    QTest::newRow("fields not counted") << second + "1\nx\n";
    QTest::newRow("too many fields") << second + "4\n9999\n";
    QTest::newRow("field names cut short") << second + "1\n2\n" + "4\nab";
}

// Unreadable is no draft at all: nothing is put into the editor from it.
void TestEntryDrafts::notADraftsFile() {
    QFETCH(QByteArray, bytes);
    ProgramDir dir;
    QVERIFY(QDir().mkpath(dir.path(QStringLiteral("DATEINI"))));
    EntryDrafts drafts(dir.context());
    QVERIFY(writeFile(drafts.filePath(), bytes));
    QVERIFY(!drafts.draftFor(gbk("开心假期")));
    QVERIFY(!drafts.draftFor(Text("ab")));
}

void TestEntryDrafts::eachBookItsOwn() {
    ProgramDir dir;
    QVERIFY(QDir().mkpath(dir.path(QStringLiteral("DATEINI"))));
    EntryDrafts drafts(dir.context());
    const DiaryEntry one{gbk("一"), Text(), Text(), Text(), gbk("甲")};
    const DiaryEntry two{gbk("二"), Text(), Text(), Text(), gbk("乙")};
    QVERIFY(drafts.keep(gbk("甲本"), one));
    QVERIFY(drafts.keep(gbk("乙本"), two));
    QCOMPARE(drafts.draftFor(gbk("甲本")), std::optional(one));
    QCOMPARE(drafts.draftFor(gbk("乙本")), std::optional(two));

    QVERIFY(drafts.drop(gbk("甲本")));
    QVERIFY(!drafts.draftFor(gbk("甲本")));
    QVERIFY(drafts.rename(gbk("乙本"), gbk("丙本")));
    QCOMPARE(drafts.draftFor(gbk("丙本")), std::optional(two));
    QVERIFY(drafts.drop(gbk("丙本")));
    // No drafts, no file.
    QVERIFY(!QFileInfo::exists(drafts.filePath()));
}

// An entry opened from the list keeps the key it came from; one typed anew has none.
void TestEntryDrafts::openedFromComesBack() {
    ProgramDir dir;
    QVERIFY(QDir().mkpath(dir.path(QStringLiteral("DATEINI"))));
    EntryDrafts drafts(dir.context());
    const DiaryEntry entry{gbk("旧的"), Text(), Text(), Text(), gbk("改过")};
    QVERIFY(drafts.keep(gbk("甲本"), entry, RecordKey{7}));
    QVERIFY(drafts.keep(gbk("乙本"), entry));
    const EntryDrafts again(dir.context());
    QCOMPARE(again.find(gbk("甲本")), std::optional(EntryDrafts::Draft{entry, RecordKey{7}}));
    QCOMPARE(again.find(gbk("乙本")), std::optional(EntryDrafts::Draft{entry, std::nullopt}));
}

// Each text as a draft file writes it.
QByteArray texts(std::initializer_list<Text> parts) {
    QByteArray out;
    for (const Text& part : parts) {
        out += Text::number(part.size()) + '\n' + part + '\n';
    }
    return out;
}

void TestEntryDrafts::draftsOfOtherVersions_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<DiaryEntry>("entry");
    const Text book = gbk("开心假期");
    const DiaryEntry whole{gbk("标题"), gbk("日期"), gbk("心情"), gbk("天气"), gbk("内容")};
    // As the first version wrote it: the five texts in their order, no names.
    QTest::newRow("the first kind")
        << QByteArray("Wendlow drafts 1\n") + texts({book, whole.title, whole.date, whole.mood,
                                                     whole.weather, whole.content, Text("7")})
        << whole;
    // A later version with a field this one lacks, and fields in another order: the known ones
    // are taken by name, the unknown one is passed over, the missing ones read empty.
    QTest::newRow("fields of another version")
        << QByteArray("Wendlow drafts 2\n") +
               texts({Text("4"), gbk("内容"), gbk("照片"), gbk("标题"), gbk("天气"), book,
                      whole.content, Text("\x89PNG"), whole.title, whole.weather, Text()})
        << DiaryEntry{whole.title, Text(), Text(), whole.weather, whole.content};
}

void TestEntryDrafts::draftsOfOtherVersions() {
    QFETCH(QByteArray, bytes);
    QFETCH(DiaryEntry, entry);
    ProgramDir dir;
    QVERIFY(QDir().mkpath(dir.path(QStringLiteral("DATEINI"))));
    EntryDrafts drafts(dir.context());
    QVERIFY(writeFile(drafts.filePath(), bytes));
    QCOMPARE(drafts.draftFor(gbk("开心假期")), std::optional(entry));
    // Written again, in this version's kind, it reads the same.
    QVERIFY(drafts.keep(gbk("别的"), entry));
    QCOMPARE(EntryDrafts(dir.context()).draftFor(gbk("开心假期")), std::optional(entry));
    QVERIFY(readFile(drafts.filePath()).startsWith("Wendlow drafts 2\n"));
}

void TestEntryDrafts::foreignDraftsFileIsReplaced_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link to a drafts file outside") << QStringLiteral("link");
    QTest::newRow("a link to /dev/zero") << QStringLiteral("zero");
    QTest::newRow("a huge file") << QStringLiteral("huge");
}

// Something in the drafts file's place that the program never wrote is no drafts: it is not
// read (a device never ends, a huge file would fill the memory), and the next draft replaces it
// without writing through a link into a file outside the folder.
void TestEntryDrafts::foreignDraftsFileIsReplaced() {
    QFETCH(QString, kind);
    ProgramDir dir;
    QVERIFY(QDir().mkpath(dir.path(QStringLiteral("DATEINI"))));
    const QString file = EntryDrafts(dir.context()).filePath();
    const QString outside = dir.path(QStringLiteral("outside.dat"));
    const DiaryEntry old{gbk("旧的"), {}, {}, {}, gbk("别人的文件")};
    const Text outsideBytes = EntryDrafts::format({{gbk("开心假期"), {old, std::nullopt}}});
    if (kind == QLatin1String("link")) {
        QVERIFY(writeFile(outside, outsideBytes));
        QVERIFY(QFile::link(outside, file));
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
    } else {
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::ftruncate(fd, off_t{1} << 40), 0);
        ::close(fd);
    }

    QVERIFY(!EntryDrafts(dir.context()).find(gbk("开心假期")));
    const DiaryEntry entry{gbk("我的一天"), {}, {}, {}, gbk("写了一半")};
    QVERIFY(EntryDrafts(dir.context()).keep(gbk("开心假期"), entry));
    QVERIFY(!QFileInfo(file).isSymLink());
    QCOMPARE(QFileInfo(file).size(), EntryDrafts::format({{gbk("开心假期"), {entry, {}}}}).size());
    QCOMPARE(EntryDrafts(dir.context()).draftFor(gbk("开心假期")), std::optional(entry));
    if (kind == QLatin1String("link")) {
        QCOMPARE(readFile(outside), outsideBytes);
    }
}

// Drafts the next start would refuse to read are not written: the file as it was keeps the
// other books' drafts.
void TestEntryDrafts::draftsTooLargeToReadAreNotWritten() {
    ProgramDir dir;
    QVERIFY(QDir().mkpath(dir.path(QStringLiteral("DATEINI"))));
    const DiaryEntry small{gbk("小"), {}, {}, {}, gbk("短短的")};
    QVERIFY(EntryDrafts(dir.context()).keep(gbk("暑假日记"), small));
    const DiaryEntry huge{gbk("大"), {}, {}, {}, Text(EntryDrafts::kMaxFileBytes, 'x')};
    QVERIFY(!EntryDrafts(dir.context()).keep(gbk("开心假期"), huge));
    QCOMPARE(EntryDrafts(dir.context()).draftFor(gbk("暑假日记")), std::optional(small));
}

QTEST_GUILESS_MAIN(TestEntryDrafts)
#include "tst_entry_drafts.moc"
