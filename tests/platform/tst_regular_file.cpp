// Whole files read from places others can put things in: only plain files, never more than the
// reader allows, and nothing that could block the program or fill its memory.

#include "regular_file.h"
#include "test_support.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace wendlow;
using namespace wendlow::test;
using namespace Qt::StringLiterals;

namespace {

// Small enough that a file one byte over it is cheap to make.
constexpr qsizetype kLimit = 1000;

// What stands at the path a test reads.
enum class Thing {
    // Each value is one kind of object make() puts at the read path.
    File,
    FileAtLimit,
    FileOverLimit,
    SparseHuge,
    Nothing,
    Folder,
    Fifo,
    LinkToFile,
    LinkToZeroDevice,
    LinkToFifo,
    DanglingLink,
};

// ftruncate extends the file without writing data, so an 8 GiB file (8 × 1024³ = 8589934592 bytes)
// reports its full size while taking little disk.
bool makeSparse(const QString& path, off_t size) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool made = fd >= 0 && ::ftruncate(fd, size) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return made;
}

// Puts thing at `at`; `elsewhere` is the target for links, and for DanglingLink nothing is ever
// created there.
bool make(Thing thing, const QString& at, const QString& elsewhere) {
    const QByteArray name = QFile::encodeName(at);
    switch (thing) {
    case Thing::File:
        return writeFile(at, "[Infor]\nName=x\n");
    case Thing::FileAtLimit:
        return writeFile(at, QByteArray(kLimit, 'a'));
    case Thing::FileOverLimit:
        return writeFile(at, QByteArray(kLimit + 1, 'a'));
    case Thing::SparseHuge:
        return makeSparse(at, off_t{8} * 1024 * 1024 * 1024);
    case Thing::Nothing:
        return true;
    case Thing::Folder:
        return QDir().mkdir(at);
    case Thing::Fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case Thing::LinkToFile:
        return writeFile(elsewhere, "outside") && QFile::link(elsewhere, at);
    case Thing::LinkToZeroDevice:
        return QFile::link(u"/dev/zero"_s, at);
    case Thing::LinkToFifo:
        return ::mkfifo(QFile::encodeName(elsewhere).constData(), 0600) == 0 &&
               QFile::link(elsewhere, at);
    case Thing::DanglingLink:
        return QFile::link(elsewhere, at);
    }
    // Reached only for a value outside the enum.
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Thing)
Q_DECLARE_METATYPE(Links)
Q_DECLARE_METATYPE(FileRead)

class TestRegularFile : public QObject {
    Q_OBJECT

  private slots:
    void readsOnlyPlainFilesWithinTheLimit_data();
    void readsOnlyPlainFilesWithinTheLimit();
    void unreadableFileIsAFailure();
};

void TestRegularFile::readsOnlyPlainFilesWithinTheLimit_data() {
    QTest::addColumn<Thing>("thing");
    QTest::addColumn<Links>("links");
    QTest::addColumn<FileRead>("expected");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray ini("[Infor]\nName=x\n");
    // Most cases expect the same result in both link modes; only a link to a file and a dangling
    // link differ, so they are added by hand below.
    for (const Links links : {Links::Refuse, Links::Follow}) {
        const char* how = links == Links::Refuse ? "refusing links" : "following links";
        // Names each row with the case and the mode, such as "a pipe, refusing links".
        const auto row = [how](const char* what) -> QTestData& {
            return QTest::addRow("%s, %s", what, how);
        };
        row("a plain file") << Thing::File << links << FileRead::Read << ini;
        row("a file as large as allowed")
            << Thing::FileAtLimit << links << FileRead::Read << QByteArray(kLimit, 'a');
        row("one byte more") << Thing::FileOverLimit << links << FileRead::TooLarge << QByteArray();
        row("a huge sparse file") << Thing::SparseHuge << links << FileRead::TooLarge
                                  << QByteArray();
        row("nothing") << Thing::Nothing << links << FileRead::Missing << QByteArray();
        row("a folder") << Thing::Folder << links << FileRead::NotAFile << QByteArray();
        row("a pipe") << Thing::Fifo << links << FileRead::NotAFile << QByteArray();
        row("a link to /dev/zero")
            << Thing::LinkToZeroDevice << links << FileRead::NotAFile << QByteArray();
        row("a link to a pipe") << Thing::LinkToFifo << links << FileRead::NotAFile << QByteArray();
    }
    // With links refused, even a link to a readable plain file counts as not a file.
    QTest::newRow("a link to a file, refusing links")
        << Thing::LinkToFile << Links::Refuse << FileRead::NotAFile << QByteArray();
    QTest::newRow("a link to a file, following links")
        << Thing::LinkToFile << Links::Follow << FileRead::Read << QByteArray("outside");
    QTest::newRow("a dangling link, refusing links")
        << Thing::DanglingLink << Links::Refuse << FileRead::NotAFile << QByteArray();
    // Followed, a dangling link reads as missing, since nothing stands at its target.
    QTest::newRow("a dangling link, following links")
        << Thing::DanglingLink << Links::Follow << FileRead::Missing << QByteArray();
}

// A pipe would block the reader until someone writes; /dev/zero never ends; a huge file would
// fill the memory. None of them is read.
void TestRegularFile::readsOnlyPlainFilesWithinTheLimit() {
    QFETCH(Thing, thing);
    QFETCH(Links, links);
    QFETCH(FileRead, expected);
    QFETCH(QByteArray, bytes);
    TempDir dir;
    const QString path = dir.path(u"Inf.ini"_s);
    QVERIFY(make(thing, path, dir.path(u"elsewhere"_s)));

    // `links` decides whether a symlink at path is followed or refused.
    const FileContents contents = readRegularFile(path, kLimit, links);
    QCOMPARE(contents.status, expected);
    QCOMPARE(contents.bytes, bytes);
    // read() and absentOrForeign() must agree with the status: true and false exactly for Read,
    // the reverse otherwise.
    QCOMPARE(contents.read(), expected == FileRead::Read);
    QCOMPARE(contents.absentOrForeign(), expected != FileRead::Read);
}

// A file that is there but cannot be read may be ours: it is not "absent".
void TestRegularFile::unreadableFileIsAFailure() {
    // Root ignores permission bits, so the file would be read and the case could not be tested.
    if (::geteuid() == 0) {
        QSKIP("root reads every file");
    }
    TempDir dir;
    const QString path = dir.path(u"Inf.ini"_s);
    QVERIFY(writeFile(path, "[Infor]\n"));
    // Mode 0 takes away every permission, so opening fails although the file exists.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);
    const FileContents contents = readRegularFile(path, kLimit);
    // Failed rather than Missing, so the caller does not treat a file that may be its own as
    // absent.
    QCOMPARE(contents.status, FileRead::Failed);
    QVERIFY(!contents.absentOrForeign());
}

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regular_file.moc"
