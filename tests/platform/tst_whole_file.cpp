// Files written whole: a new file, a replaced one, and writes that fail part-way, which must
// leave the old file exactly as it was and nothing beside it.

#include "file_size_limit.h"
#include "settings.h"
#include "test_support.h"
#include "whole_file.h"

#include <QtTest>

#include <sys/stat.h>

using namespace wendlow;
using namespace wendlow::test;

class TestWholeFile : public QObject {
    Q_OBJECT

  private slots:
    void writesNewAndReplacedFiles();
    void neverWritesThroughALink_data();
    void neverWritesThroughALink();
    void removesStaleTemporariesOfTheTarget();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void settingsOnAFullDiskKeepTheOldFile();
    void leftoverTemporaries_data();
    void leftoverTemporaries();
    void removesOnlyLeftovers();
};

void TestWholeFile::writesNewAndReplacedFiles() {
    TempDir dir;
    const QString file = dir.path(QStringLiteral("文件.txt"));
    QVERIFY(writeWholeFile(file, "first"));
    QCOMPARE(readFile(file), QByteArray("first"));
    QCOMPARE(modeOf(file), 0600);

    // A replaced file keeps its mode; a shorter content leaves nothing of the longer one.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY(writeWholeFile(file, "2"));
    QCOMPARE(readFile(file), QByteArray("2"));
    QCOMPARE(modeOf(file), 0640);
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("文件.txt")});
}

void TestWholeFile::neverWritesThroughALink_data() {
    QTest::addColumn<QString>("pointsAt");
    QTest::newRow("a file outside") << QStringLiteral("file");
    QTest::newRow("a file not there yet") << QStringLiteral("nothing");
    QTest::newRow("a pipe") << QStringLiteral("fifo");
}

// A link where the file goes (a settings file, the drafts, an export's target) would carry the
// diary's text to wherever it points, perhaps into a file others may read. The link itself is
// replaced; what it points at is left as it was.
void TestWholeFile::neverWritesThroughALink() {
    QFETCH(QString, pointsAt);
    TempDir dir;
    QVERIFY(QDir().mkdir(dir.path(QStringLiteral("data"))));
    const QString outside = dir.path(QStringLiteral("outside"));
    const QString link = dir.path(QStringLiteral("data/Draft.dat"));
    if (pointsAt == QLatin1String("file")) {
        QVERIFY(writeFile(outside, "old"));
        QVERIFY(QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::ReadOther));
    } else if (pointsAt == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(outside).constData(), 0600), 0);
    }
    QVERIFY(QFile::link(outside, link));

    QVERIFY(writeWholeFile(link, "secret"));
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(readFile(link), QByteArray("secret"));
    QCOMPARE(modeOf(link), 0600);
    QCOMPARE(filesIn(dir.path(QStringLiteral("data"))), QStringList{QStringLiteral("Draft.dat")});
    if (pointsAt == QLatin1String("file")) {
        QCOMPARE(readFile(outside), QByteArray("old"));
        QCOMPARE(modeOf(outside), 0644);
    } else if (pointsAt == QLatin1String("nothing")) {
        QVERIFY(!QFileInfo::exists(outside));
    } else {
        QVERIFY(!QFileInfo(outside).isFile() && QFileInfo::exists(outside));
    }
}

// A writer killed while it wrote (an export of a whole book, say) left its temporary file; the
// next write of the same file removes it once it is clearly nobody's write in progress. Other
// files' temporaries and a fresh one are left alone.
void TestWholeFile::removesStaleTemporariesOfTheTarget() {
    TempDir dir;
    const QString target = dir.path(QStringLiteral("假期.md"));
    const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);
    const QStringList stale{QStringLiteral("假期.md.new-0a1b2c3d"),
                            QStringLiteral("假期.md.new-99999999")};
    const QStringList kept{QStringLiteral("假期.md.new-12345678"),     // written just now
                           QStringLiteral("其他.md.new-0a1b2c3d"),     // another file's
                           QStringLiteral("假期.md.new-0a1b2c3d.txt"), // not a temporary
                           QStringLiteral("假期.md")};
    for (const QString& name : stale + kept) {
        QVERIFY(writeFile(dir.path(name), "half"));
        if (name != kept.first()) {
            QFile file(dir.path(name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(anHourAgo, QFileDevice::FileModificationTime));
        }
    }
    QVERIFY(writeWholeFile(target, "whole"));
    QStringList expected = kept;
    expected.sort();
    QStringList files = filesIn(dir.path());
    files.sort();
    QCOMPARE(files, expected);
    QCOMPARE(readFile(target), QByteArray("whole"));
}

void TestWholeFile::failedWriteKeepsTheOldFile_data() {
    QTest::addColumn<QString>("cause");
    QTest::newRow("the disk fills up part-way") << QStringLiteral("full");
    QTest::newRow("the folder is gone") << QStringLiteral("no folder");
    QTest::newRow("a folder stands in the way") << QStringLiteral("folder");
}

void TestWholeFile::failedWriteKeepsTheOldFile() {
    QFETCH(QString, cause);
    TempDir dir;
    QString file = dir.path(QStringLiteral("old.txt"));
    const QByteArray old(3000, 'o');
    QVERIFY(writeFile(file, old));
    const QByteArray bigger(qsizetype{64} * 1024, 'n');
    bool written = true;
    if (cause == QLatin1String("full")) {
        // Room for less than the new content: it cannot be written whole.
        FileSizeLimit limit(rlim_t{16} * 1024);
        QVERIFY(limit.active());
        written = writeWholeFile(file, bigger);
    } else if (cause == QLatin1String("no folder")) {
        written = writeWholeFile(dir.path(QStringLiteral("gone/old.txt")), bigger);
    } else {
        QVERIFY(QDir().mkdir(dir.path(QStringLiteral("sub"))));
        file = dir.path(QStringLiteral("sub"));
        written = writeWholeFile(file, bigger);
        file = dir.path(QStringLiteral("old.txt"));
    }
    QVERIFY(!written);
    QCOMPARE(readFile(file), old);
    QVERIFY2(!filesIn(dir.path()).join(u' ').contains(QStringLiteral(".new-")),
             qPrintable(filesIn(dir.path()).join(u' ')));
}

// The welcome choice and the remembered owner survive a settings write that fails.
void TestWholeFile::settingsOnAFullDiskKeepTheOldFile() {
    TempDir dir;
    const QString file = dir.path(QStringLiteral("Inf.ini"));
    QVERIFY(writeSetting(file, "Infor", "xuanzhong", gbk("真")));
    QVERIFY(writeSetting(file, "Infor", "Name", gbk("小明")));
    const QByteArray before = readFile(file);
    {
        FileSizeLimit limit(before.size() + 8);
        QVERIFY(limit.active());
        QVERIFY(!writeSetting(file, "Infor", "Name", gbk("一个很长很长的名字").repeated(20)));
    }
    QCOMPARE(readFile(file), before);
    QCOMPARE(readSetting(file, "Infor", "xuanzhong"), gbk("真"));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("Inf.ini")});
}

void TestWholeFile::leftoverTemporaries_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("leftover");
    QTest::newRow("a file being written") << QStringLiteral("Inf.ini.new-0a1b2c3d") << true;
    QTest::newRow("its journal") << QStringLiteral("Diary.edb.new-12345678-journal") << true;
    QTest::newRow("the file itself") << QStringLiteral("Diary.edb") << false;
    QTest::newRow("a journal of the file") << QStringLiteral("Diary.edb-journal") << false;
    QTest::newRow("upper-case digits") << QStringLiteral("x.new-0A1B2C3D") << false;
    QTest::newRow("too short") << QStringLiteral("x.new-1234567") << false;
    QTest::newRow("a kept damaged file")
        << QStringLiteral("Diary.edb.damaged-20100214-090500") << false;
}

void TestWholeFile::leftoverTemporaries() {
    QFETCH(QString, name);
    QFETCH(bool, leftover);
    QCOMPARE(isLeftoverTemporary(name), leftover);
    QCOMPARE(isLeftoverTemporary(temporaryNameFor(QStringLiteral("/d/Inf.ini"))), true);
}

void TestWholeFile::removesOnlyLeftovers() {
    TempDir dir;
    for (const char* name :
         {"Diary.edb", "Diary.edb.new-0a1b2c3d", "Diary.edb.new-0a1b2c3d-journal", "notes.txt"}) {
        QVERIFY(writeFile(dir.path(QString::fromLatin1(name)), "x"));
    }
    QCOMPARE(removeLeftoverTemporaries(dir.path()), 2);
    QCOMPARE(filesIn(dir.path()),
             (QStringList{QStringLiteral("Diary.edb"), QStringLiteral("notes.txt")}));
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_whole_file.moc"
