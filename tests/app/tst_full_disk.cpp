#include "program_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace wendlow;
using namespace wendlow::test;

namespace {

// A small file system of its own, so the disk the program writes to can really be full.
constexpr const char* kSize = "size=1m,mode=0700";

bool mountSmallDisk(const QString& at, QString* why) {
    if (::geteuid() != 0) {
        *why = QStringLiteral("mounting a small tmpfs needs root (this run is not root)");
        return false;
    }
    if (::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", MS_NOSUID | MS_NODEV, kSize) !=
        0) {
        *why = QStringLiteral("mount -t tmpfs failed: %1 (no CAP_SYS_ADMIN here?)")
                   .arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    return true;
}

void unmountSmallDisk(const QString& at) {
    const QByteArray path = QFile::encodeName(at);
    if (::umount(path.constData()) != 0) {
        ::umount2(path.constData(), MNT_DETACH);
    }
}

qint64 freeBytes(const QString& at) {
    struct statvfs s {};
    return ::statvfs(QFile::encodeName(at).constData(), &s) == 0
               ? qint64(s.f_bavail) * qint64(s.f_frsize)
               : -1;
}

// Takes all the room there is on the disk, then gives back `leave` bytes.
bool fillDisk(const QString& filler, qint64 leave) {
    const int fd = ::open(QFile::encodeName(filler).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const QByteArray chunk(4096, 'x');
    qint64 size = 0;
    for (;;) {
        const ssize_t n = ::write(fd, chunk.constData(), size_t(chunk.size()));
        if (n <= 0) {
            break;
        }
        size += n;
    }
    const bool ok = ::ftruncate(fd, std::max<qint64>(0, size - leave)) == 0;
    ::close(fd);
    return ok;
}

const QString kNewBook = QStringLiteral("窗口_新日记本");
const QString kExportImport = QStringLiteral("窗口_导入导出");

DiaryEntry longEntry() {
    return {gbk("满了"), gbk("2010年2月14日"), gbk("开心"), gbk("晴朗"),
            gbk("今天写了很多很多。").repeated(2000)};
}

} // namespace

// On a disk that is really full, at several levels of room left, each write either happens
// whole or fails, says so, and keeps what was there and what was typed.
class TestFullDisk : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void save_data();
    void save();
    void exportOverAnOldFile_data();
    void exportOverAnOldFile();
    void settingsWrite();
    void bookCreation_data();
    void bookCreation();

  private:
    void addLevels();
    // The program in the data folder on the small disk, started, with the disk then filled up
    // to leave `leave` bytes.
    std::unique_ptr<ProgramFixture> startOnFullDisk(qint64 leave);
    QString filler() const { return mountDir_->path() + QStringLiteral("/filler"); }

    std::unique_ptr<QTemporaryDir> mountDir_;
    bool mounted_ = false;
};

void TestFullDisk::initTestCase() {
    QTemporaryDir probe;
    QString why;
    if (!mountSmallDisk(probe.path(), &why)) {
        QSKIP(qPrintable(QStringLiteral("full-disk tests cannot run: ") + why));
    }
    unmountSmallDisk(probe.path());
}

void TestFullDisk::init() {
    mountDir_ = std::make_unique<QTemporaryDir>();
    QString why;
    mounted_ = mountSmallDisk(mountDir_->path(), &why);
    QVERIFY2(mounted_, qPrintable(why));
}

void TestFullDisk::cleanup() {
    if (mounted_) {
        unmountSmallDisk(mountDir_->path());
        mounted_ = false;
    }
    mountDir_.reset();
}

void TestFullDisk::addLevels() {
    QTest::addColumn<qint64>("leave");
    for (const qint64 pages : {0LL, 1LL, 2LL, 4LL, 8LL, 16LL, 64LL}) {
        QTest::addRow("%lld KiB left", pages * 4) << pages * 4096;
    }
}

std::unique_ptr<ProgramFixture> TestFullDisk::startOnFullDisk(qint64 leave) {
    auto f = std::make_unique<ProgramFixture>(mountDir_->path() + QStringLiteral("/data"));
    if (!QDir().mkpath(f->path()) ||
        !f->start({.welcomeHidden = true, .entries = {"第一天", "第二天"}}) ||
        !fillDisk(filler(), leave)) {
        return nullptr;
    }
    return f;
}

void TestFullDisk::save_data() {
    addLevels();
}

// "保存文件": saved whole and the editor cleared, or refused with the message and everything
// typed still on screen; in both cases no part of a torn entry is in the book.
void TestFullDisk::save() {
    QFETCH(qint64, leave);
    const std::unique_ptr<ProgramFixture> f = startOnFullDisk(leave);
    QVERIFY(f);
    const Text book = defaultBook().name;
    f->main().setEntry(longEntry());
    const DiaryEntry onScreen = f->main().entry();
    f->main().toolbarClicked(1);

    QCOMPARE(f->boxes.shown.size(), size_t(1));
    const std::vector<Text> titles = entryTitles(DiaryStore(f->context()), book);
    qInfo("%s", qPrintable(toUnicode(f->boxes.shown[0])));
    if (f->boxes.shown[0] == gbk("恭喜你！写完了一篇日记！")) {
        QCOMPARE(titles.size(), size_t(3));
        QCOMPARE(entryAt(DiaryStore(f->context()), book, 2), std::optional(onScreen));
        QVERIFY(f->main().titleEdit()->text().isEmpty());
    } else {
        QCOMPARE(f->boxes.shown[0], gbk("对不起！日记无法写入数据库！"));
        QCOMPARE(f->main().entry(), onScreen);
        QCOMPARE(titles, (std::vector<Text>{gbk("第一天"), gbk("第二天")}));
        // With room made, the same press saves it.
        QVERIFY(QFile::remove(filler()));
        f->boxes.shown.clear();
        f->main().toolbarClicked(1);
        QCOMPARE(f->boxes.shown, std::vector<Text>{gbk("恭喜你！写完了一篇日记！")});
        QCOMPARE(entryAt(DiaryStore(f->context()), book, 2), std::optional(onScreen));
    }
    if (leave == 0) {
        QVERIFY2(titles.size() == 2, "nothing fits on a full disk");
    }
    QVERIFY(f->fatal.calls.empty());
}

void TestFullDisk::exportOverAnOldFile_data() {
    addLevels();
}

// An export that does not fit says "导出失败！" and the file it was to replace keeps every byte.
void TestFullDisk::exportOverAnOldFile() {
    QFETCH(qint64, leave);
    auto f = std::make_unique<ProgramFixture>(mountDir_->path() + QStringLiteral("/data"));
    QVERIFY(QDir().mkpath(f->path()));
    QVERIFY(f->start({.welcomeHidden = true}));
    const QString path = f->path(QStringLiteral("日记.txt"));
    const QByteArray oldBytes = QByteArray("old entry\r\n").repeated(300);
    QVERIFY(writeFile(path, oldBytes));
    QVERIFY(fillDisk(filler(), leave));
    f->main().setEntry(longEntry());

    f->dialogs.savePaths.push_back(path);
    bool clicked = false;
    const ModalVisit visit = visitModal(
        kExportImport, [&] { f->main().toolbarClicked(2); },
        [&](QWidget* window) {
            if (auto* b = window->findChild<QAbstractButton*>(QStringLiteral("按钮2"))) {
                QTest::mouseClick(b, Qt::LeftButton);
                clicked = true;
            }
        });
    QVERIFY(visit.shown && clicked);

    QCOMPARE(f->boxes.shown.size(), size_t(1));
    qInfo("%s", qPrintable(toUnicode(f->boxes.shown[0])));
    if (f->boxes.shown[0] == gbk("导出失败！")) {
        QCOMPARE(readFile(path), oldBytes);
    } else {
        QCOMPARE(f->boxes.shown[0], gbk("导出成功！"));
        QVERIFY(readFile(path).size() > longEntry().content.size());
    }
    if (leave == 0) {
        QCOMPARE(f->boxes.shown[0], gbk("导出失败！"));
    }
    QVERIFY(!filesIn(f->path()).join(u' ').contains(QStringLiteral(".new-")));
}

// A settings write that finds no room fails and leaves the old INI file as it was: the welcome
// choice and the remembered owner stay.
void TestFullDisk::settingsWrite() {
    auto f = std::make_unique<ProgramFixture>(mountDir_->path() + QStringLiteral("/data"));
    QVERIFY(QDir().mkpath(f->path()));
    QVERIFY(f->start({.welcomeHidden = true, .rememberedOwner = gbk("小明")}));
    const QString dateIni = f->path(QStringLiteral("DATEINI/Date.ini"));
    const QString infIni = f->path(QStringLiteral("DATEINI/Inf.ini"));
    const QByteArray dateBefore = readFile(dateIni);
    const QByteArray infBefore = readFile(infIni);
    QVERIFY(!dateBefore.isEmpty() && !infBefore.isEmpty());
    QVERIFY(fillDisk(filler(), 0));
    QCOMPARE(freeBytes(mountDir_->path()), 0);

    ProgramSettings settings(f->context());
    QVERIFY(!settings.setRememberedOwner(gbk("小红")));
    QVERIFY(!settings.setWelcomeHidden(false));
    QCOMPARE(readFile(dateIni), dateBefore);
    QCOMPARE(readFile(infIni), infBefore);
    QCOMPARE(settings.rememberedOwner(), gbk("小明"));
    QVERIFY(settings.welcomeHidden());
    QCOMPARE(filesIn(f->path(QStringLiteral("DATEINI"))).filter(QStringLiteral(".new-")),
             QStringList());
}

void TestFullDisk::bookCreation_data() {
    addLevels();
}

// "填好了，创建吧！" with little room: a working new book and the success message, or the
// failure said and no trace of the book, neither in the registry nor as a folder.
void TestFullDisk::bookCreation() {
    QFETCH(qint64, leave);
    const std::unique_ptr<ProgramFixture> f = startOnFullDisk(leave);
    QVERIFY(f);
    const QStringList before = QDir(f->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    bool closed = false;
    const ModalVisit visit = visitModal(
        kNewBook, [&] { f->app().openWindow(WindowKind::NewBook, WindowMode::Modal); },
        [&](QWidget* window) {
            typeText(window->findChild<QLineEdit*>(QStringLiteral("Text_日记本名称")),
                     QStringLiteral("寒假"));
            auto* owner = window->findChild<QComboBox*>(QStringLiteral("组合Text_可爱小主人"));
            retype(owner->lineEdit(), QStringLiteral("小明"));
            QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("按钮_创建")),
                              Qt::LeftButton);
            closed = closedOnceIdle(window);
        });
    QVERIFY(visit.shown);
    QCOMPARE(f->boxes.shown.size(), size_t(1));

    qInfo("%s", qPrintable(toUnicode(f->boxes.shown[0])));
    BookRegistry registry(f->context());
    const Text created = gbk("恭喜你！成功拥有了一本新的日记本！点击确定翻开看看吧！");
    if (f->boxes.shown[0] == created) {
        QVERIFY(closed);
        QCOMPARE(registry.countBooks(), 2);
        QCOMPARE(registry.readBook(1)->name, gbk("寒假"));
        // A working book: it opens with its key and, once there is room, takes an entry.
        QVERIFY(QFile::remove(filler()));
        QVERIFY(DiaryStore(f->context()).appendEntry(gbk("寒假"), longEntry()));
        QCOMPARE(DiaryStore(f->context()).countEntries(gbk("寒假")), 1);
    } else {
        QVERIFY(!closed);
        QCOMPARE(registry.countBooks(), 1);
        QCOMPARE(f->state().bookIndex(), 0);
        QCOMPARE(QDir(f->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }
    if (leave == 0) {
        QVERIFY(f->boxes.shown[0] != created);
    }
    QVERIFY(f->fatal.calls.empty());
}

QTEST_MAIN(TestFullDisk)
#include "tst_full_disk.moc"
