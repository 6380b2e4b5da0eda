/*
 * Drives the export and import window from end to end through ProgramFixture. Each test starts the
 * program with the welcome hidden and puts an entry in the editor. It queues one answer in the
 * fixture's fake save or open dialog and then clicks the export or import button inside the modal
 * window. The checks compare three things: the message boxes collected in f.boxes.shown, the bytes
 * on disk against formatEntryFile or a fixture file, and the editor's five texts. Failure cases
 * (unwritable targets, malformed files, the size limit, a full disk, a pipe) also check that the
 * editor and any old file keep what they held.
 */
#include "entry_file.h"
#include "file_size_limit.h"
#include "program_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace wendlow;
using namespace wendlow::test;

// Lets DiaryEntry be a QTest data column and be read back with QFETCH in roundTrip and
// importTakesWhatTheFileHolds.
Q_DECLARE_METATYPE(wendlow::DiaryEntry)

namespace {

// The window name is handed to visitModal to pick out the window. The four message texts must
// match the shown boxes exactly.
const QString kExportImport = QStringLiteral("窗口_导入导出");
const Text kExported = gbk("导出成功！");
const Text kExportFailed = gbk("导出失败！");
const Text kImported = gbk("导入成功！");
const Text kImportFailed = gbk("导入失败！");

// Opens the window with the toolbar's "导入导出" and clicks `button` (按钮1 import, 按钮2 export)
// once inside it. False when the window did not come up modally.
bool clickInWindow(ProgramFixture& f, const QString& button) {
    // visitModal only reports whether the window showed and was modal, so a button missing from
    // the window would otherwise go unnoticed.
    bool clicked = false;
    // toolbarClicked(2) opens the window; the second lambda runs while it is up.
    const ModalVisit visit = visitModal(
        kExportImport, [&] { f.main().toolbarClicked(2); },
        [&](QWidget* window) {
            auto* b = window->findChild<QAbstractButton*>(button);
            if (b) {
                QTest::mouseClick(b, Qt::LeftButton);
                clicked = true;
            }
        });
    return visit.shown && visit.modal && clicked;
}

// std::nullopt stands for a cancelled dialog and an empty QString for an empty file name, as
// noFileChosen_data uses them; the answer is queued before the click that makes the window ask for
// a path.
bool exportTo(ProgramFixture& f, const std::optional<QString>& path) {
    f.dialogs.savePaths.push_back(path);
    return clickInWindow(f, QStringLiteral("按钮2"));
}

bool importFrom(ProgramFixture& f, const std::optional<QString>& path) {
    f.dialogs.openPaths.push_back(path);
    return clickInWindow(f, QStringLiteral("按钮1"));
}

// Thirty-six hyphens end the header of an entry file; a run of 35 must not count (see
// malformedImportKeepsTheEditor_data). The static keeps the returned reference valid.
const Text& separator() {
    static const Text s(36, '-');
    return s;
}

// Fields in DiaryEntry's order: title, date, mood, weather, content; the content's line break is
// CRLF, as the file carries it.
DiaryEntry example() {
    return {gbk("我的一天"), gbk("2010年2月14日9时5分"), gbk("开心"), gbk("随人而异"),
            gbk("今天和爸爸去公园放风筝。\r\n晚上把这件事写进了日记。")};
}

// What the editor holds before an import, so that a refused import can be seen to keep it.
DiaryEntry onScreenBefore() {
    // Every field differs from example(), so comparing against this tells a refused import from
    // one that took even a single field of the file.
    return {gbk("原来的标题"), gbk("2010年1月1日"), gbk("不错"), gbk("晴朗"),
            gbk("原来的内容\r\n第二行")};
}

// Item texts in order, so a test can see that an import neither added nor removed combo items.
QStringList items(const QComboBox* combo) {
    QStringList list;
    for (int i = 0; i < combo->count(); ++i) {
        list << combo->itemText(i);
    }
    return list;
}

} // namespace

// Each private slot is a QTest case; a slot ending in _data supplies the rows for the slot of the
// same name.
class TestExportImport : public QObject {
    Q_OBJECT

  private slots:
    void exportWritesTheEntryFile();
    void roundTrip_data();
    void roundTrip();
    void exportWritesThePathAsChosen_data();
    void exportWritesThePathAsChosen();
    void noFileChosen_data();
    void noFileChosen();
    void exportThatCannotWrite_data();
    void exportThatCannotWrite();
    void exportIntoReadOnlyFolder();
    void importTakesWhatTheFileHolds_data();
    void importTakesWhatTheFileHolds();
    void malformedImportKeepsTheEditor_data();
    void malformedImportKeepsTheEditor();
    void exportOnAFullDiskKeepsTheOldFile();
    void importSizeLimit_data();
    void importSizeLimit();
    void importFromAPipeDoesNotWait();
};

void TestExportImport::exportWritesTheEntryFile() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    f.main().setEntry(example());
    const QString path = f.path(QStringLiteral("我的一天.txt"));
    QVERIFY(exportTo(f, path));
    QCOMPARE(f.boxes.shown, std::vector<Text>{kExported});
    const QByteArray expected = readFile(fixture(QStringLiteral("entry_example.txt")));
    // A fixture that failed to load would read as empty; this keeps an empty expectation from
    // passing by accident.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(readFile(path), expected);
    // Export reads the editor and leaves it as it was.
    QCOMPARE(f.main().entry(), example());
}

void TestExportImport::roundTrip_data() {
    QTest::addColumn<DiaryEntry>("entry");

    QTest::newRow("example") << example();
    QTest::newRow("empty title") << DiaryEntry{Text(), gbk("2010年2月14日"), gbk("开心"), gbk("晴"),
                                               gbk("只有内容")};
    QTest::newRow("mood and weather not among the items") << DiaryEntry{
        gbk("怪天"), gbk("某天"), gbk("说不清的心情"), gbk("下了一场鱼"), gbk("真的")};
    // Thirty-five hyphens are one short of the separator, so they stay content; the row ends the
    // content with a lone hyphen after a line break.
    QTest::newRow("35 hyphens in the content and a GB18030-only character")
        << DiaryEntry{gbk("符号"), gbk("2010年2月14日"), gbk("开心"), gbk("晴"),
                      Text(35, '-') + gbk("\r\n笑😀") + "\r\n-"};
    // The file ends with the separator; the program must read back what it wrote.
    QTest::newRow("empty content")
        << DiaryEntry{gbk("没写完"), gbk("2010年2月14日"), gbk("开心"), gbk("晴"), Text()};
    QTest::newRow("all five empty") << DiaryEntry{};
    // The export must not cut the title to the width of a registry record.
    QTest::newRow("title longer than a record's field")
        << DiaryEntry{gbk("这是一个比二十个字节长得多的标题，一点都不会被截断"), gbk("2010年"),
                      gbk("开心"), gbk("晴"), gbk("内容")};
}

// Export, change the editor, import: the five texts come back.
void TestExportImport::roundTrip() {
    QFETCH(DiaryEntry, entry);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    // Item lists are taken before any setEntry, so the later comparisons cover both the export and
    // the import.
    const QStringList moods = items(f.main().moodCombo());
    const QStringList weathers = items(f.main().weatherCombo());
    f.main().setEntry(entry);
    const QString path = f.path(QStringLiteral("entry.txt"));
    QVERIFY(exportTo(f, path));
    QCOMPARE(readFile(path), formatEntryFile(entry));
    // An empty title leaves the first line empty, so the file starts with that line's CRLF.
    if (entry.title.isEmpty()) {
        QVERIFY(readFile(path).startsWith("\r\n"));
    }

    // Overwriting the editor means the comparison after the import can pass only if the file's
    // texts were taken.
    f.main().setEntry(onScreenBefore());
    QVERIFY(importFrom(f, path));
    // Boxes accumulate over the fixture's life, so the export's message is still first.
    QCOMPARE(f.boxes.shown, (std::vector<Text>{kExported, kImported}));
    QCOMPARE(f.main().entry(), entry);
    // Texts go into the edit fields; the item lists stay as they were.
    QCOMPARE(items(f.main().moodCombo()), moods);
    QCOMPARE(items(f.main().weatherCombo()), weathers);
}

void TestExportImport::exportWritesThePathAsChosen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("oldBytes");

    // An 8192-byte old file with a marker at its end is longer than the new content; the marker
    // would survive a rewrite that did not truncate.
    QTest::newRow("longer file there")
        << QStringLiteral("old.txt") << QByteArray(8192, 'x') + "END OF THE OLD FILE";
    QTest::newRow("shorter file there") << QStringLiteral("old.txt") << QByteArray("short");
    QTest::newRow("no extension") << QStringLiteral("日记") << QByteArray();
    QTest::newRow("two dots") << QStringLiteral("日记.备份.txt") << QByteArray();
}

// The file is written exactly at the chosen path, and an old file there is replaced whole.
void TestExportImport::exportWritesThePathAsChosen() {
    QFETCH(QString, name);
    QFETCH(QByteArray, oldBytes);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    const QString folder = f.path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + name;
    if (!oldBytes.isEmpty()) {
        QVERIFY(writeFile(path, oldBytes));
    }
    f.main().setEntry(example());
    QVERIFY(exportTo(f, path));
    QCOMPARE(f.boxes.shown, std::vector<Text>{kExported});
    QCOMPARE(readFile(path), formatEntryFile(example()));
    // Nothing else appears next to it: no added extension, no temporary file left behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{name});
}

void TestExportImport::noFileChosen_data() {
    QTest::addColumn<bool>("exporting");
    QTest::addColumn<std::optional<QString>>("chosen");
    QTest::addColumn<Text>("message");

    // A cancelled dialog expects no box at all; an empty name expects the failure message.
    const std::optional<QString> cancelled;
    const std::optional<QString> emptyName = QString();
    QTest::newRow("export cancelled") << true << cancelled << Text();
    QTest::newRow("import cancelled") << false << cancelled << Text();
    QTest::newRow("export to an empty name") << true << emptyName << kExportFailed;
    QTest::newRow("import from an empty name") << false << emptyName << kImportFailed;
}

// Without a file the editor and the program directory stay as they were; only an empty name
// is answered, as a failure.
void TestExportImport::noFileChosen() {
    QFETCH(bool, exporting);
    QFETCH(std::optional<QString>, chosen);
    QFETCH(Text, message);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    f.main().setEntry(example());
    // Listing taken before the click, to catch any file or folder the attempt creates.
    const QStringList before = QDir(f.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QVERIFY(exporting ? exportTo(f, chosen) : importFrom(f, chosen));
    // An empty message in the row means no box was shown.
    QCOMPARE(f.boxes.shown, message.isEmpty() ? std::vector<Text>{} : std::vector<Text>{message});
    QCOMPARE(f.main().entry(), example());
    QCOMPARE(QDir(f.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TestExportImport::exportThatCannotWrite_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("untouched");

    // Paths relative to the program directory; `untouched` is a file whose bytes must stay.
    QTest::newRow("folder that does not exist") << QStringLiteral("missing/entry.txt") << QString();
    QTest::newRow("path is a folder") << QStringLiteral("folder") << QString();
    // A path through an existing plain file; the file must keep its bytes.
    QTest::newRow("folder is a file")
        << QStringLiteral("plain.txt/entry.txt") << QStringLiteral("plain.txt");
    // Nobody, root included, may create files there.
    QTest::newRow("system folder without files")
        << QStringLiteral("/proc/wendlow-entry.txt") << QString();
}

void TestExportImport::exportThatCannotWrite() {
    QFETCH(QString, target);
    QFETCH(QString, untouched);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    QVERIFY(QDir().mkpath(f.path(QStringLiteral("folder"))));
    const QByteArray oldBytes = "bytes that were there before";
    if (!untouched.isEmpty()) {
        QVERIFY(writeFile(f.path(untouched), oldBytes));
    }
    // The absolute row (/proc) is used as it stands; the others are put under the program
    // directory.
    const QString path = target.startsWith(QLatin1Char('/')) ? target : f.path(target);
    f.main().setEntry(example());
    QVERIFY(exportTo(f, path));
    QCOMPARE(f.boxes.shown, std::vector<Text>{kExportFailed});
    // Nothing may appear as a file at the target; for the "folder" row the path must still be the
    // folder, checked next.
    QVERIFY(!QFileInfo(path).isFile());
    QVERIFY(QFileInfo(f.path(QStringLiteral("folder"))).isDir());
    if (!untouched.isEmpty()) {
        QCOMPARE(readFile(f.path(untouched)), oldBytes);
    }
}

// A folder the user may not write into: the old file there keeps every byte.
void TestExportImport::exportIntoReadOnlyFolder() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    const QString folder = f.path(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/entry.txt");
    const QByteArray oldBytes = QByteArray(4096, 'o');
    QVERIFY(writeFile(path, oldBytes));
    // Only the folder loses write permission; entry.txt itself stays writable.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // Runs on every exit, including QSKIP and failed checks, so the folder does not stay locked
    // after the test.
    auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // A process with effective uid 0 ignores permission bits, so the expected failure would not
    // happen.
    if (geteuid() == 0) {
        QSKIP("root writes into read-only folders; the other unwritable targets cover this");
    }
    f.main().setEntry(example());
    QVERIFY(exportTo(f, path));
    QCOMPARE(f.boxes.shown, std::vector<Text>{kExportFailed});
    QCOMPARE(readFile(path), oldBytes);
    // Hidden is listed so that a dot-named temporary file left next to entry.txt would fail the
    // check.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("entry.txt")});
}

void TestExportImport::importTakesWhatTheFileHolds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<DiaryEntry>("expected");

    QTest::newRow("40 hyphens in the content")
        << readFile(fixture(QStringLiteral("entry_hyphen_run.txt")))
        << DiaryEntry{gbk("画画"), gbk("2010年2月16日"), gbk("平静"), gbk("多云"),
                      gbk("上面是标题。\r\n")};
    QTest::newRow("zero byte in the content")
        << readFile(fixture(QStringLiteral("entry_zero_byte.txt")))
        << DiaryEntry{gbk("读书"), gbk("2010年2月17日"), gbk("开心"), gbk("小雨"),
                      gbk("读完了一本书。")};
    QTest::newRow("six header lines")
        << readFile(fixture(QStringLiteral("entry_six_header_lines.txt")))
        << DiaryEntry{gbk("运动会"), gbk("2010年2月15日"), gbk("激动"), gbk("晴"),
                      gbk("我跑了第一名！")};
    // Mood and weather that are not combo items are still taken as text.
    QTest::newRow("unknown mood and weather")
        << gbk("题\r\n日\r\n心情古怪\r\n天上下鱼\r\n") + separator() + gbk("内容")
        << DiaryEntry{gbk("题"), gbk("日"), gbk("心情古怪"), gbk("天上下鱼"), gbk("内容")};
    // The piece between two separators is the content, even when it is empty.
    QTest::newRow("empty piece between two separators")
        << gbk("题\r\n日\r\n开心\r\n晴\r\n") + separator() + separator() + gbk("不读")
        << DiaryEntry{gbk("题"), gbk("日"), gbk("开心"), gbk("晴"), Text()};
    // Four bare CRLFs make four empty header lines; only the content "x" is non-empty.
    QTest::newRow("empty header lines") << "\r\n\r\n\r\n\r\n" + separator() + "x"
                                        << DiaryEntry{Text(), Text(), Text(), Text(), Text("x")};
}

void TestExportImport::importTakesWhatTheFileHolds() {
    QFETCH(QByteArray, bytes);
    QFETCH(DiaryEntry, expected);

    // Guards against a fixture file that failed to load.
    QVERIFY(!bytes.isEmpty());
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    const QStringList moods = items(f.main().moodCombo());
    const QStringList weathers = items(f.main().weatherCombo());
    // The index is taken at start; after the import the mood combo shows the file's mood as its
    // text while its index stays here, so the text is set without selecting an item.
    const int moodIndex = f.main().moodCombo()->currentIndex();
    f.main().setEntry(onScreenBefore());
    const QString path = f.path(QStringLiteral("in.txt"));
    QVERIFY(writeFile(path, bytes));
    QVERIFY(importFrom(f, path));
    QCOMPARE(f.boxes.shown, std::vector<Text>{kImported});
    QCOMPARE(f.main().entry(), expected);
    QCOMPARE(f.main().moodCombo()->currentText(), toUnicode(expected.mood));
    QCOMPARE(items(f.main().moodCombo()), moods);
    QCOMPARE(items(f.main().weatherCombo()), weathers);
    QCOMPARE(f.main().moodCombo()->currentIndex(), moodIndex);
    // The file is only read.
    QCOMPARE(readFile(path), bytes);
}

void TestExportImport::malformedImportKeepsTheEditor_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isFolder");

    const Text header = gbk("题\r\n日\r\n开心\r\n晴\r\n");
    QTest::newRow("empty file") << QByteArray() << false;
    // A header with no separator at all.
    QTest::newRow("no separator") << header + gbk("内容") << false;
    QTest::newRow("35 hyphens") << header + Text(35, '-') + gbk("内容") << false;
    QTest::newRow("three header lines")
        << gbk("题\r\n日\r\n开心\r\n") + separator() + gbk("内容") << false;
    // A zero byte inside a header line is refused, while one in the content is taken (see the
    // zero-byte row of importTakesWhatTheFileHolds_data).
    QTest::newRow("zero byte before the separator")
        << gbk("题\r\n日\r\n") + QByteArray(1, '\0') + "\r\n\r\n" + separator() + gbk("内容")
        << false;
    QTest::newRow("separator only inside a character")
        << header + "\xb0" + separator() + gbk("内容") << false;
    // Bytes are unused here; in.txt is made a folder instead.
    QTest::newRow("folder instead of a file") << QByteArray() << true;
}

// A file that is not an entry file is refused and the editor stays as it was.
void TestExportImport::malformedImportKeepsTheEditor() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isFolder);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    f.main().setEntry(onScreenBefore());
    const QString path = f.path(QStringLiteral("in.txt"));
    QVERIFY(isFolder ? QDir().mkpath(path) : writeFile(path, bytes));
    QVERIFY(importFrom(f, path));
    QCOMPARE(f.boxes.shown, std::vector<Text>{kImportFailed});
    QCOMPARE(f.main().entry(), onScreenBefore());
    // The program goes on: the next good file is imported.
    QVERIFY(writeFile(f.path(QStringLiteral("good.txt")), formatEntryFile(example())));
    QVERIFY(importFrom(f, f.path(QStringLiteral("good.txt"))));
    QCOMPARE(f.main().entry(), example());
}

// The disk fills up while the new file is written: the export says it failed, and the file it
// was to replace keeps every byte.
void TestExportImport::exportOnAFullDiskKeepsTheOldFile() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    const QString path = f.path(QStringLiteral("日记.txt"));
    const QByteArray oldBytes = formatEntryFile(example());
    QVERIFY(writeFile(path, oldBytes));
    DiaryEntry big = example();
    // At least 6 bytes times 8000 repeats is over 48000 bytes, well past the 16 KiB limit below,
    // so the write fails partway.
    big.content = gbk("很长的一天。").repeated(8000);
    f.main().setEntry(big);
    {
        // The limit holds only inside this block, so the reads that follow are not bound by it.
        FileSizeLimit limit(rlim_t{16} * 1024);
        QVERIFY(limit.active());
        QVERIFY(exportTo(f, path));
    }
    QCOMPARE(f.boxes.shown, std::vector<Text>{kExportFailed});
    QCOMPARE(readFile(path), oldBytes);
    // No file name with ".new-" may remain in the program directory after the failed export.
    QVERIFY(!filesIn(f.path()).join(u' ').contains(QStringLiteral(".new-")));
}

void TestExportImport::importSizeLimit_data() {
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("imported");
    // The exact limit is accepted and one byte more is refused.
    QTest::newRow("as large as an entry file may be") << kMaxEntryFileBytes << true;
    QTest::newRow("one byte more") << kMaxEntryFileBytes + 1 << false;
}

// An entry is text a pupil typed; a far larger file is refused at once, before it is read, and
// the editor keeps what it held.
void TestExportImport::importSizeLimit() {
    QFETCH(qsizetype, size);
    QFETCH(bool, imported);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    f.main().setEntry(onScreenBefore());
    // Header and separator; the content fills the rest so the file is exactly `size` bytes.
    const Text head = gbk("大\r\n2010年2月14日\r\n开心\r\n晴\r\n") + separator();
    // Lines as typed, each 40 bytes with its line break.
    Text content = Text(38, 'a').append("\r\n").repeated((size - head.size()) / 40);
    content += Text(size - head.size() - content.size(), 'b');
    const QString path = f.path(QStringLiteral("big.txt"));
    QVERIFY(writeFile(path, head + content));
    // Confirms the file has exactly the size under test before importing it.
    QCOMPARE(QFileInfo(path).size(), size);
    QVERIFY(importFrom(f, path));
    if (imported) {
        QCOMPARE(f.boxes.shown, std::vector<Text>{kImported});
        // Only the content's length is compared, as the whole entry is large.
        QCOMPARE(f.main().entry().content.size(), content.size());
    } else {
        QCOMPARE(f.boxes.shown, std::vector<Text>{kImportFailed});
        QCOMPARE(f.main().entry(), onScreenBefore());
    }
}

// A pipe never ends (or never starts): it is no entry file, and nothing waits for it.
void TestExportImport::importFromAPipeDoesNotWait() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    f.main().setEntry(onScreenBefore());
    const QString path = f.path(QStringLiteral("pipe"));
    // A fresh FIFO has no writer, so a blocking open for reading would never return; the test ends
    // only if the import does not wait on it.
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QVERIFY(importFrom(f, path));
    QCOMPARE(f.boxes.shown, std::vector<Text>{kImportFailed});
    QCOMPARE(f.main().entry(), onScreenBefore());
}

// QTEST_MAIN supplies main() and runs every private slot; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestExportImport)
#include "tst_export_import.moc"
