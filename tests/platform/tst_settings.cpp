/*
 * Tests readSetting and writeSetting from settings.h against raw files in a fresh temporary
 * directory per run. init replaces dir_ before every run, so each case starts with an empty
 * directory, and path() builds file names inside it. The helpers readFile, writeFile and lines
 * bypass the code under test, so expected bytes are checked directly on disk. Data-driven cases
 * pair a _data slot with QFETCH in the slot of the same name, and the fixture cases read files
 * from the WENDLOW_FIXTURES directory.
 */
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace wendlow;

namespace {

// GBK byte sequences used as raw Text, so that settings are compared byte for byte rather than
// through any conversion.
const QByteArray kTrue("\xD5\xE6");                          // 真
const QByteArray kFalse("\xBC\xD9");                         // 假
const QByteArray kXiaoMing("\xD0\xA1\xC3\xF7");              // 小明
// These two keys differ only in their second byte, which is the ASCII code of 'A' in one and 'a'
// in the other; they check that case folding never reaches trail bytes.
const QByteArray kTrailUpperA("\x81\x41");                   // 丄
const QByteArray kTrailLowerA("\x81\x61");                   // 乤
const QByteArray kBracketTrails("\x94\x5B\x9C\x5C\x9B\x5D"); // 擺淺沒: trails '[', '\', ']'

// A file that cannot be opened yields an empty array, so a missing file and an empty one look the
// same here; readMissing uses QFile::exists to tell them apart.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Succeeds only if the open works and every byte is written; Truncate keeps an older, longer
// content from surviving past the new end.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QString fixture(const QString& name) {
    // WENDLOW_FIXTURES must expand to a string literal, because it is joined to "/" by literal
    // concatenation.
    return QStringLiteral(WENDLOW_FIXTURES "/") + name;
}

// The file's non-empty lines, whatever the line ends.
QList<QByteArray> lines(const QString& path) {
    QList<QByteArray> out;
    // Splitting an empty or missing file gives one empty piece, which the isEmpty check drops, so
    // the result is an empty list. Blank lines vanish as well: "[A]\r\n\r\nk=v" gives "[A]" and
    // "k=v", which is why line counts in the tests never include separator lines.
    for (QByteArray line : readFile(path).split('\n')) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (!line.isEmpty()) {
            out.append(line);
        }
    }
    return out;
}

QByteArray unixLineEnds(QByteArray bytes) {
    // Only CR LF pairs are changed; a lone CR stays.
    return bytes.replace("\r\n", "\n");
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

  private slots:
    void init();

    void readMissing_data();
    void readMissing();
    void writeCreatesFile();
    void writeReplacesValue_data();
    void writeReplacesValue();
    void writeKeepsOtherSettings();
    void namesIgnoreAsciiCase_data();
    void namesIgnoreAsciiCase();
    void caseVariantsShareOneEntry();
    void gbkNamesRoundTrip_data();
    void gbkNamesRoundTrip();
    void longValueIsCut_data();
    void longValueIsCut();
    void writeWithoutDirectoryWritesNothing();
    void foreignFileIsNoSettings_data();
    void foreignFileIsNoSettings();
    void writeLeavesNoTemporaryFile();
    void failedWriteKeepsOldFile();
    void gbkFixtureReadsByteExact();
    void gbkFixtureKeepsOtherValues();

  private:
    // Valid only after init has set dir_; the default name is the settings file most tests use.
    QString path(const QString& name = QStringLiteral("Inf.ini")) const {
        return dir_->filePath(name);
    }

    // Reassigning dir_ in init destroys the previous QTemporaryDir, which removes its directory
    // and everything left in it.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestSettings::init() {
    // Qt Test calls init before each test function and before each of its data rows, so no row
    // sees another row's files.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestSettings::readMissing_data() {
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("no file") << false << QByteArray();
    QTest::newRow("empty file") << true << QByteArray();
    QTest::newRow("other section") << true << QByteArray("[Other]\nName=x\n");
    QTest::newRow("other key") << true << QByteArray("[Infor]\nJiLu=x\n");
    // A Name before the first header belongs to no section and must not be read as Infor's.
    QTest::newRow("key outside any section") << true << QByteArray("Name=x\n[Infor]\nJiLu=y\n");
    // The length is given explicitly because the literal begins with a NUL byte; without it the
    // array would end there and hold nothing.
    QTest::newRow("not an ini file") << true << QByteArray("\x00\x01\xFF garbage", 12);
}

void TestSettings::readMissing() {
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, content);
    if (fileExists) {
        QVERIFY(writeFile(path(), content));
    }
    // An empty Text is what an absent setting reads as.
    QCOMPARE(readSetting(path(), "Infor", "Name"), Text());
    // Reading never creates or changes the file.
    QCOMPARE(QFile::exists(path()), fileExists);
    if (fileExists) {
        QCOMPARE(readFile(path()), content);
    }
}

void TestSettings::writeCreatesFile() {
    QVERIFY(writeSetting(path(), "Infor", "xuanzhong", kTrue));
    // A write to a missing file creates it with the section header followed by the entry.
    QCOMPARE(lines(path()), (QList<QByteArray>{"[Infor]", "xuanzhong=" + kTrue}));
    QCOMPARE(readSetting(path(), "Infor", "xuanzhong"), kTrue);
}

void TestSettings::writeReplacesValue_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::newRow("flag turned") << kFalse << kTrue;
    // The longer value checks that a replaced line grows without keeping old bytes; the emptied
    // value keeps the key with nothing after the '='.
    QTest::newRow("longer value") << QByteArray("1.0") << kXiaoMing + kXiaoMing;
    QTest::newRow("emptied") << kXiaoMing << QByteArray();
}

void TestSettings::writeReplacesValue() {
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QVERIFY(writeSetting(path(), "Infor", "Name", first));
    QVERIFY(writeSetting(path(), "Infor", "Name", second));
    QCOMPARE(readSetting(path(), "Infor", "Name"), second);
    // Exactly two lines means the second write replaced the entry in place instead of appending
    // another one.
    QCOMPARE(lines(path()), (QList<QByteArray>{"[Infor]", "Name=" + second}));
}

void TestSettings::writeKeepsOtherSettings() {
    // CR LF line ends, a blank line between sections and the same key in two sections: a write to
    // Infor must leave Other's entry alone.
    const QByteArray before = "[Infor]\r\n"
                              "banben=1.0\r\n"
                              "xuanzhong=" +
                              kFalse +
                              "\r\n"
                              "\r\n"
                              "[Other]\r\n"
                              "xuanzhong=" +
                              kXiaoMing + "\r\n";
    QVERIFY(writeFile(path(), before));

    // The three writes replace an existing key, add a key to an existing section and add a new
    // section, in that order.
    QVERIFY(writeSetting(path(), "Infor", "xuanzhong", kTrue));
    QVERIFY(writeSetting(path(), "Infor", "Name", kXiaoMing));
    QVERIFY(writeSetting(path(), "Third", "JiLu", kTrue));

    QCOMPARE(readSetting(path(), "Infor", "banben"), Text("1.0"));
    QCOMPARE(readSetting(path(), "Infor", "xuanzhong"), kTrue);
    QCOMPARE(readSetting(path(), "Infor", "Name"), kXiaoMing);
    QCOMPARE(readSetting(path(), "Other", "xuanzhong"), kXiaoMing);
    QCOMPARE(readSetting(path(), "Third", "JiLu"), kTrue);

    const QList<QByteArray> got = lines(path());
    for (const QByteArray& line :
         {QByteArray("[Infor]"), QByteArray("[Other]"), QByteArray("[Third]"),
          QByteArray("banben=1.0"), "xuanzhong=" + kTrue, "xuanzhong=" + kXiaoMing,
          "Name=" + kXiaoMing, "JiLu=" + kTrue}) {
        // A count of exactly one rules out duplicated entries; the failure message shows the line
        // that was wrong.
        QVERIFY2(got.count(line) == 1, line.constData());
    }
    // 8 is the three headers plus five entries; the blank line is dropped by lines(), so any extra
    // line fails here.
    QCOMPARE(got.size(), 8);
}

void TestSettings::namesIgnoreAsciiCase_data() {
    QTest::addColumn<QByteArray>("writeSection");
    QTest::addColumn<QByteArray>("writeKey");
    QTest::addColumn<QByteArray>("readSection");
    QTest::addColumn<QByteArray>("readKey");
    QTest::addColumn<bool>("found");

    const QByteArray s("Infor");
    // Each row writes under one spelling and reads under another; found tells whether the read
    // must return the value.
    QTest::newRow("same spelling")
        << s << QByteArray("xuanzhong") << s << QByteArray("xuanzhong") << true;
    QTest::newRow("section in lower case")
        << s << QByteArray("xuanzhong") << QByteArray("infor") << QByteArray("xuanzhong") << true;
    QTest::newRow("key in upper case")
        << s << QByteArray("xuanzhong") << s << QByteArray("XUANZHONG") << true;
    QTest::newRow("both mixed") << QByteArray("INFOR") << QByteArray("JiLu") << QByteArray("iNfOr")
                                << QByteArray("jilU") << true;
    // Name versus Names: a key that merely starts with the stored key must not match.
    QTest::newRow("other name") << s << QByteArray("Name") << s << QByteArray("Names") << false;

    // A trail byte in the range of ASCII capitals is part of a character, not a letter.
    QTest::newRow("gbk key, same character") << s << kTrailUpperA << s << kTrailUpperA << true;
    QTest::newRow("gbk key, trail byte A vs a") << s << kTrailUpperA << s << kTrailLowerA << false;
    QTest::newRow("gbk key, trail byte a vs A") << s << kTrailLowerA << s << kTrailUpperA << false;
    QTest::newRow("gbk section, trail byte A vs a")
        << kTrailUpperA << QByteArray("k") << kTrailLowerA << QByteArray("k") << false;
    QTest::newRow("gbk section, trail byte a vs A")
        << kTrailLowerA << QByteArray("k") << kTrailUpperA << QByteArray("k") << false;

    // Letters next to two-byte characters still fold.
    QTest::newRow("letter after gbk")
        << s << QByteArray(kTrailUpperA + "A") << s << QByteArray(kTrailUpperA + "a") << true;
    // The letter sits before the two-byte character here and after it in the row above; both
    // positions must fold.
    QTest::newRow("letter before gbk")
        << s << QByteArray("A" + kTrailUpperA) << s << QByteArray("a" + kTrailUpperA) << true;
    // Two-byte characters, then letters, then a character with a letter-like trail byte: the
    // letters fold while the trail byte stays as it is.
    QTest::newRow("letters between gbk")
        << kXiaoMing + "AB" + kTrailUpperA << QByteArray("k") << kXiaoMing + "ab" + kTrailUpperA
        << QByteArray("K") << true;
}

void TestSettings::namesIgnoreAsciiCase() {
    QFETCH(QByteArray, writeSection);
    QFETCH(QByteArray, writeKey);
    QFETCH(QByteArray, readSection);
    QFETCH(QByteArray, readKey);
    QFETCH(bool, found);
    QVERIFY(writeSetting(path(), writeSection, writeKey, kXiaoMing));
    // A row that must not match reads back as empty.
    QCOMPARE(readSetting(path(), readSection, readKey), found ? kXiaoMing : Text());
}

void TestSettings::caseVariantsShareOneEntry() {
    QVERIFY(writeSetting(path(), "Infor", "xuanzhong", kFalse));
    QVERIFY(writeSetting(path(), "INFOR", "XuanZhong", kTrue));
    QCOMPARE(readSetting(path(), "infor", "xuanzhong"), kTrue);
    // Two lines, one header and one entry: writing with other letter cases replaced the single
    // entry instead of adding a second.
    QCOMPARE(lines(path()).size(), 2);

    // Twins differing only in a trail byte's case are two keys.
    QVERIFY(writeSetting(path(), "Infor", kTrailUpperA, "1"));
    QVERIFY(writeSetting(path(), "Infor", kTrailLowerA, "2"));
    QCOMPARE(readSetting(path(), "Infor", kTrailUpperA), Text("1"));
    QCOMPARE(readSetting(path(), "Infor", kTrailLowerA), Text("2"));
    // Four lines: the header, the folded key and the two trail-byte twins.
    QCOMPARE(lines(path()).size(), 4);
}

void TestSettings::gbkNamesRoundTrip_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    // gbk turns a source literal into GBK bytes, so the section or key is stored in its two-byte
    // form.
    QTest::newRow("chinese key") << QByteArray("Infor") << gbk("名字") << kXiaoMing;
    QTest::newRow("chinese section") << gbk("信息") << QByteArray("Name") << kXiaoMing;
    // A scan for bytes that ignored characters would take these trail bytes for section brackets
    // or an escape; the rows put them in the value, the key and the section in turn.
    QTest::newRow("value with bracket-like trails")
        << QByteArray("Infor") << QByteArray("Name") << kBracketTrails;
    QTest::newRow("key with bracket-like trails")
        << QByteArray("Infor") << kBracketTrails << kXiaoMing;
    QTest::newRow("section with bracket-like trails")
        << kBracketTrails << QByteArray("Name") << kXiaoMing;
    QTest::newRow("four-byte form")
        << QByteArray("Infor") << QByteArray("Name") << fromUnicode(QStringLiteral("小明😀"));
}

void TestSettings::gbkNamesRoundTrip() {
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    // The file already holds Infor with banben, so the new entry must go beside an existing one
    // without disturbing it.
    QVERIFY(writeFile(path(), "[Infor]\nbanben=1.0\n"));
    QVERIFY(writeSetting(path(), section, key, value));
    QCOMPARE(readSetting(path(), section, key), value);
    QCOMPARE(readSetting(path(), "Infor", "banben"), Text("1.0"));
    // Writing it again finds the same entry instead of adding one.
    QVERIFY(writeSetting(path(), section, key, value));
    QCOMPARE(readSetting(path(), section, key), value);
    // Three lines when the entry joins Infor (header, banben, entry); four when it needs its own
    // header, as in the chinese section row: [Infor], banben, the new header, Name.
    QCOMPARE(lines(path()).size(), section == "Infor" ? 3 : 4);
}

void TestSettings::longValueIsCut_data() {
    QTest::addColumn<int>("length");
    // The rows sit around a limit of 10239 bytes, which both reading and writing apply.
    QTest::newRow("below the limit") << 10238;
    QTest::newRow("at the limit") << 10239;
    QTest::newRow("one over") << 10240;
    QTest::newRow("far over") << 30000;
}

void TestSettings::longValueIsCut() {
    QFETCH(int, length);
    // Two-byte characters, so that the cut at an odd length splits one; a byte cut is intended.
    const QByteArray value = gbk("中").repeated(length / 2 + 1).left(length);
    // The JiLu line after the long one checks that reading past an overlong value still finds the
    // next key.
    QVERIFY(writeFile(path(), "[Infor]\nName=" + value + "\nJiLu=" + kTrue + "\n"));
    // 10238 comes back whole; 10240 and 30000 come back as their first 10239 bytes, ending on half
    // a character.
    QCOMPARE(readSetting(path(), "Infor", "Name"), value.left(10239));
    QCOMPARE(readSetting(path(), "Infor", "JiLu"), kTrue);

    // A write applies the same limit, so the stored value is cut exactly as a read would cut it.
    QVERIFY(writeSetting(path(), "Infor", "Name2", value));
    QCOMPARE(readSetting(path(), "Infor", "Name2"), value.left(10239));
}

void TestSettings::writeWithoutDirectoryWritesNothing() {
    // The DATEINI subdirectory does not exist, and the write must neither fail halfway nor create
    // it.
    const QString file = path(QStringLiteral("DATEINI/Inf.ini"));
    QVERIFY(!writeSetting(file, "Infor", "xuanzhong", kTrue));
    QVERIFY(!QFile::exists(file));
    QVERIFY(!QFile::exists(path(QStringLiteral("DATEINI"))));
    // Hidden entries are listed too, so a leftover dot-file from an aborted write would show up.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(readSetting(file, "Infor", "xuanzhong"), Text());
}

void TestSettings::foreignFileIsNoSettings_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link to a settings file outside") << QStringLiteral("link");
    QTest::newRow("a link to /dev/zero") << QStringLiteral("zero");
    QTest::newRow("a huge file") << QStringLiteral("huge");
}

// What the program never writes in a settings file's place reads as no settings (a device never
// ends, a huge file would fill the memory), and a write replaces it: a link is replaced, never
// written through.
void TestSettings::foreignFileIsNoSettings() {
    QFETCH(QString, kind);
    const QString outside = path(QStringLiteral("outside.ini"));
    const QByteArray outsideBytes = "[Infor]\nName=" + kXiaoMing + "\n";
    // The link points at another settings file in the same directory, so a write through the link
    // would show in outside's bytes.
    if (kind == QLatin1String("link")) {
        QVERIFY(writeFile(outside, outsideBytes));
        QVERIFY(QFile::link(outside, path()));
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path()));
    } else {
        QFile huge(path());
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // 1 << 40 is 1099511627776 bytes; resize sets that length without writing any data.
        QVERIFY(huge.resize(qint64{1} << 40));
    }
    // Every kind reads as no settings at all.
    QCOMPARE(readSetting(path(), "Infor", "Name"), Text());
    QVERIFY(writeSetting(path(), "Infor", "xuanzhong", kTrue));
    // After the write, the path is a plain file holding only the new entry, whatever was there
    // before.
    QVERIFY(!QFileInfo(path()).isSymLink());
    QCOMPARE(lines(path()), (QList<QByteArray>{"[Infor]", "xuanzhong=" + kTrue}));
    if (kind == QLatin1String("link")) {
        // The link's target keeps its bytes, so the write replaced the link rather than following
        // it.
        QCOMPARE(readFile(outside), outsideBytes);
    }
}

void TestSettings::writeLeavesNoTemporaryFile() {
    // Hidden and System are included so that any temporary file the write leaves beside the target
    // is counted.
    const auto entries = [this] {
        return QDir(dir_->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    QVERIFY(writeSetting(path(), "Infor", "banben", "1.0"));
    // The same single entry is expected after creating the file and after rewriting it.
    QCOMPARE(entries(), QStringList{QStringLiteral("Inf.ini")});
    QVERIFY(writeSetting(path(), "Infor", "xuanzhong", kTrue));
    QCOMPARE(entries(), QStringList{QStringLiteral("Inf.ini")});
}

void TestSettings::failedWriteKeepsOldFile() {
    const QByteArray before = "[Infor]\nxuanzhong=" + kFalse + "\n";
    QVERIFY(writeFile(path(), before));
    // The directory's permissions are kept so they can be restored; without that, the
    // QTemporaryDir could not remove its files.
    QFile::Permissions writable = QFile::permissions(dir_->path());
    // Owner read and search only: the existing file stays readable, but no file can be created in
    // the directory.
    QVERIFY(QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::ExeOwner));
    // Some users can write despite the mode bits; the probe finds out, and the test is skipped
    // when it succeeds.
    const bool canStillWrite = QFile(path(QStringLiteral("probe"))).open(QIODevice::WriteOnly);
    QFile::remove(path(QStringLiteral("probe")));
    if (canStillWrite) {
        QFile::setPermissions(dir_->path(), writable);
        QSKIP("directory permissions are not enforced for this user");
    }
    // The result is stored and the permissions restored before checking it, because a failing
    // QVERIFY returns at once and would leave the directory locked.
    const bool written = writeSetting(path(), "Infor", "xuanzhong", kTrue);
    QFile::setPermissions(dir_->path(), writable);
    QVERIFY(!written);
    // A failed write leaves the old file byte for byte.
    QCOMPARE(readFile(path()), before);
}

void TestSettings::gbkFixtureReadsByteExact() {
    // A file as the program's Windows predecessor left it: GBK with CRLF line ends.
    const QString file = fixture(QStringLiteral("settings_date.ini"));
    QVERIFY(QFile::exists(file));
    QCOMPARE(readSetting(file, "Infor", "Name"), kXiaoMing);
    QCOMPARE(readSetting(file, "Infor", "JiLu"), kTrue);
    // Lower-case names find the same entry as the stored spelling.
    QCOMPARE(readSetting(file, "infor", "jilu"), kTrue);
    // Infor in this fixture has no xuanzhong, so reading it gives empty.
    QCOMPARE(readSetting(file, "Infor", "xuanzhong"), Text());
}

void TestSettings::gbkFixtureKeepsOtherValues() {
    const QString file = path(QStringLiteral("Date.ini"));
    // The copy is written to the temporary directory so that the fixture stays untouched; the
    // permissions are then set because a copy can carry the fixture's read-only mode.
    QVERIFY(QFile::copy(fixture(QStringLiteral("settings_date.ini")), file));
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));

    QVERIFY(writeSetting(file, "Infor", "Name", kBracketTrails));

    // Line ends are the platform's; everything else must match byte for byte.
    QCOMPARE(unixLineEnds(readFile(file)),
             unixLineEnds(readFile(fixture(QStringLiteral("settings_date_renamed.ini")))));
    QCOMPARE(readSetting(file, "Infor", "Name"), kBracketTrails);
    QCOMPARE(readSetting(file, "Infor", "JiLu"), kTrue);
}

// Builds a main with a QCoreApplication and no GUI; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
