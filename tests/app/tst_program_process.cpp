// The built program started as a user starts it: its command line, where it keeps the diary,
// the modes of what it writes, and one running copy per data folder.

#include "mapped_libraries.h"
#include "scratch_home.h"
#include "test_support.h"
#include "wendlow_version.h"

#include <QProcess>
#include <QtTest>

#include <sys/stat.h>

using namespace wendlow::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int kStartMs = 30000;

// A scratch world for runs of the program: a home, a runtime folder, and a copy of the program
// in a folder of its own, so that nothing beside the built program decides where data goes.
class World : public ScratchHome {
  public:
    World() : ScratchHome(u"offscreen"_s) {
        QDir().mkpath(path(u"bin"_s));
        QFile::copy(QStringLiteral(WENDLOW_PROGRAM), program());
    }
    QString program() const { return path(u"bin/wendlow"_s); }
};

// One run of the program; killed at the end of the test if it still runs.
class Run {
  public:
    Run(const World& world, const QStringList& arguments, mode_t umaskForChild = 022) {
        process_.setProcessEnvironment(world.env);
        process_.setWorkingDirectory(world.path(u"home"_s));
        process_.setChildProcessModifier([umaskForChild] { ::umask(umaskForChild); });
        process_.start(world.program(), arguments);
    }
    ~Run() { kill(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    bool started() { return process_.waitForStarted(kStartMs); }
    bool running() const { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }
    bool finish(int ms = kStartMs) { return process_.waitForFinished(ms); }
    int exitCode() const { return process_.exitCode(); }
    bool exitedNormally() const { return process_.exitStatus() == QProcess::NormalExit; }
    QByteArray out() { return output_ += process_.readAllStandardOutput(); }
    QString err() { return QString::fromUtf8(error_ += process_.readAllStandardError()); }
    void kill() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

  private:
    QProcess process_;
    QByteArray output_;
    QByteArray error_;
};

// The settings file's inode; 0 when there is none. Every start writes the file anew as the
// last step of its start (aside, then renamed over the old one), so a new inode means that a
// start has finished.
quint64 settingsFile(const QString& folder) {
    struct stat info {};
    const QByteArray path = QFile::encodeName(folder + u"/DATEINI/Inf.ini"_s);
    return stat(path.constData(), &info) == 0 ? static_cast<quint64>(info.st_ino) : 0;
}

// The run holds the folder's lock and has finished its start.
bool startedOn(Run& run, const QString& folder, quint64 settingsBefore) {
    const quint64 settings = settingsFile(folder);
    return run.running() &&
           readFile(folder + u"/wendlow.lock"_s).trimmed() == QByteArray::number(run.pid()) &&
           settings != 0 && settings != settingsBefore;
}

QStringList treeBelow(const QString& dir) {
    return QFileInfo(dir).isDir() ? treeOf(dir) : QStringList{};
}

} // namespace

class TestProgramProcess : public QObject {
    Q_OBJECT

  private slots:
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void diaryLivesInItsDataFolder_data();
    void diaryLivesInItsDataFolder();
    void filesArePrivateWhateverTheUmask_data();
    void filesArePrivateWhateverTheUmask();
    void secondCopyBringsTheFirstToTheFront();
    void crashedCopyDoesNotBlockTheNext();
    void startMapsNoOnDemandLibrary();
};

void TestProgramProcess::answersWithoutADisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << u"--data-dir <文件夹>"_s
                            << QString();
    QTest::newRow("-h") << QStringList{u"-h"_s} << 0 << u"用法：wendlow"_s << QString();
    QTest::newRow("--version") << QStringList{u"--version"_s} << 0
                               << u"Wendlow " WENDLOW_VERSION "\n"_s << QString();
    QTest::newRow("unknown option")
        << QStringList{u"--colour"_s} << 2 << QString() << u"不认识的选项 --colour"_s;
    QTest::newRow("--data-dir without a folder")
        << QStringList{u"--data-dir"_s} << 2 << QString() << u"--data-dir"_s;
}

// No display and Qt told to use X: a run that tried to open a window would fail. Nothing is
// written anywhere.
void TestProgramProcess::answersWithoutADisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    World world;
    world.env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    const QStringList binBefore = treeOf(world.path(u"bin"_s));
    Run run(world, arguments);
    QVERIFY(run.started());
    QVERIFY(run.finish());
    QVERIFY(run.exitedNormally());
    QCOMPARE(run.exitCode(), status);
    if (out.isEmpty()) {
        QVERIFY(run.out().isEmpty());
    } else {
        QVERIFY2(QString::fromUtf8(run.out()).contains(out), run.out().constData());
    }
    if (err.isEmpty()) {
        QVERIFY2(run.err().isEmpty(), qPrintable(run.err()));
    } else {
        QVERIFY2(run.err().contains(err), qPrintable(run.err()));
    }
    QCOMPARE(treeOf(world.path(u"home"_s)), QStringList{});
    QCOMPARE(treeOf(world.path(u"bin"_s)), binBefore);
}

void TestProgramProcess::diaryLivesInItsDataFolder_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("xdgDataHome");
    QTest::addColumn<bool>("diaryBesideProgram");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a new user: ~/.local/share/wendlow")
        << QStringList{} << QString() << false << u"home/.local/share/wendlow"_s;
    QTest::newRow("$XDG_DATA_HOME/wendlow")
        << QStringList{} << u"xdg"_s << false << u"xdg/wendlow"_s;
    QTest::newRow("--data-dir, made with its parents")
        << QStringList{u"--data-dir"_s, u"@/given/日记"_s} << u"xdg"_s << true << u"given/日记"_s;
    QTest::newRow("--data-dir relative to the working folder")
        << QStringList{u"--data-dir=mine"_s} << QString() << false << u"home/mine"_s;
    QTest::newRow("an existing diary beside the program stays there")
        << QStringList{} << u"xdg"_s << true << u"bin"_s;
}

void TestProgramProcess::diaryLivesInItsDataFolder() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, xdgDataHome);
    QFETCH(bool, diaryBesideProgram);
    QFETCH(QString, expected);

    World world;
    if (!xdgDataHome.isEmpty()) {
        world.env.insert(u"XDG_DATA_HOME"_s, world.path(xdgDataHome));
    }
    if (diaryBesideProgram) {
        QVERIFY(QDir().mkpath(world.path(u"bin/DATEINI"_s)));
    }
    for (QString& argument : arguments) {
        argument.replace(u"@"_s, world.path({}));
    }
    const QStringList binBefore = treeOf(world.path(u"bin"_s));
    const QString folder = world.path(expected);

    const quint64 settingsBeforeRun = settingsFile(folder);
    Run run(world, arguments);
    QVERIFY(run.started());
    QTRY_VERIFY_WITH_TIMEOUT(startedOn(run, folder, settingsBeforeRun), kStartMs);
    QVERIFY(QFileInfo(folder + u"/DATEINI/Inf.edb"_s).isFile());
    QVERIFY(QFileInfo(folder + u"/开心假期/Diary.edb"_s).isFile());
    run.kill();

    // Nothing beside the program, unless that is where the diary is.
    if (expected != u"bin"_s) {
        QCOMPARE(treeOf(world.path(u"bin"_s)), binBefore);
    }
    // In the home, nothing but the diary (and caches, which are not the program's own).
    const QString home = world.path(u"home"_s);
    for (const QString& entry : treeBelow(home)) {
        const QString full = home + u"/"_s + entry;
        const bool onTheWay =
            folder.startsWith(full + u"/"_s) || full == folder || full.startsWith(folder + u"/"_s);
        QVERIFY2(onTheWay || entry.startsWith(u".cache"_s), qPrintable(entry));
    }
}

void TestProgramProcess::filesArePrivateWhateverTheUmask_data() {
    QTest::addColumn<bool>("existingOpenDiary");
    QTest::newRow("a new diary") << false;
    QTest::newRow("a diary written with open modes") << true;
}

// Started with umask 022, which would give 0755 folders and 0644 files: everything of the diary
// is the user's alone.
void TestProgramProcess::filesArePrivateWhateverTheUmask() {
    QFETCH(bool, existingOpenDiary);
    World world;
    const QString folder = world.path(u"diary"_s);
    const QStringList arguments{u"--data-dir"_s, folder};
    if (existingOpenDiary) {
        {
            const quint64 settingsBeforeFirst = settingsFile(folder);
            Run first(world, arguments);
            QVERIFY(first.started());
            QTRY_VERIFY_WITH_TIMEOUT(startedOn(first, folder, settingsBeforeFirst), kStartMs);
        }
        // As an earlier version left it.
        QVERIFY(chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        for (const QString& entry : treeOf(folder)) {
            const QString full = folder + u"/"_s + entry;
            chmod(QFile::encodeName(full).constData(), QFileInfo(full).isDir() ? 0755 : 0644);
        }
        QCOMPARE(modeOf(folder + u"/DATEINI/Inf.edb"_s), 0644);
    }

    const quint64 settingsBeforeRun = settingsFile(folder);
    Run run(world, arguments, 022);
    QVERIFY(run.started());
    QTRY_VERIFY_WITH_TIMEOUT(startedOn(run, folder, settingsBeforeRun), kStartMs);
    QCOMPARE(modeOf(folder), 0700);
    const QStringList tree = treeOf(folder);
    QVERIFY(tree.contains(u"DATEINI/Inf.edb"_s));
    QVERIFY(tree.contains(u"DATEINI/Inf.ini"_s));
    QVERIFY(tree.contains(u"开心假期/Diary.edb"_s));
    for (const QString& entry : tree) {
        const QString full = folder + u"/"_s + entry;
        QCOMPARE_EQ(QString::number(modeOf(full), 8),
                    QString::number(QFileInfo(full).isDir() ? 0700 : 0600, 8));
    }
}

// Two copies on one folder would each keep their own list of entries, and a deletion in one
// would delete another entry in the other. The second start ends by itself, with status 0 and
// no window, and the running copy is asked to come to the front.
void TestProgramProcess::secondCopyBringsTheFirstToTheFront() {
    World world;
    const QString folder = world.path(u"diary"_s);
    const quint64 settingsBeforeFirst = settingsFile(folder);
    Run first(world, {u"--data-dir"_s, folder});
    QVERIFY(first.started());
    QTRY_VERIFY_WITH_TIMEOUT(startedOn(first, folder, settingsBeforeFirst), kStartMs);
    const QStringList treeBefore = treeOf(folder);
    // Qt's offscreen platform says so when a window is raised; not yet.
    const QString raised = u"does not support raise()"_s;
    QVERIFY(!first.err().contains(raised));

    Run second(world, {u"--data-dir"_s, world.path(u"diary/../diary/"_s)});
    QVERIFY(second.started());
    QVERIFY2(second.finish(), "the second copy did not end by itself");
    QVERIFY(second.exitedNormally());
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(second.err().contains(folder), qPrintable(second.err()));

    QVERIFY(first.running());
    QTRY_VERIFY_WITH_TIMEOUT(first.err().contains(raised), kStartMs);
    QCOMPARE(readFile(folder + u"/wendlow.lock"_s).trimmed(), QByteArray::number(first.pid()));
    QCOMPARE(treeOf(folder), treeBefore);
}

// A copy that crashed holds no lock: the next start runs, and is then the one a third finds.
void TestProgramProcess::crashedCopyDoesNotBlockTheNext() {
    World world;
    const QString folder = world.path(u"diary"_s);
    const QStringList arguments{u"--data-dir"_s, folder};
    {
        const quint64 settingsBeforeCrashed = settingsFile(folder);
        Run crashed(world, arguments);
        QVERIFY(crashed.started());
        QTRY_VERIFY_WITH_TIMEOUT(startedOn(crashed, folder, settingsBeforeCrashed), kStartMs);
        crashed.kill();
    }
    QVERIFY(QFileInfo(folder + u"/wendlow.lock"_s).isFile());

    const quint64 settingsBeforeNext = settingsFile(folder);
    Run next(world, arguments);
    QVERIFY(next.started());
    QTRY_VERIFY_WITH_TIMEOUT(startedOn(next, folder, settingsBeforeNext), kStartMs);

    Run third(world, arguments);
    QVERIFY(third.started());
    QVERIFY(third.finish());
    QCOMPARE(third.exitCode(), 0);
    QVERIFY(next.running());
}

// Mail, the version check and music open their libraries when first used: a started program
// has none of them, nor what they would bring with them, in its memory.
void TestProgramProcess::startMapsNoOnDemandLibrary() {
    World world;
    const QString folder = world.path(u"diary"_s);
    const quint64 settingsBeforeRun = settingsFile(folder);
    Run run(world, {u"--data-dir"_s, folder});
    QVERIFY(run.started());
    QTRY_VERIFY_WITH_TIMEOUT(startedOn(run, folder, settingsBeforeRun), kStartMs);
    const QString pid = QString::number(run.pid());
    // The check itself sees libraries: the program's Qt is there.
    QCOMPARE(mappedLibraries({u"libQt6Widgets.so."_s}, pid), QStringList{u"libQt6Widgets.so."_s});
    QCOMPARE(mappedLibraries(kOnDemandLibraries, pid), QStringList());
}

QTEST_GUILESS_MAIN(TestProgramProcess)
#include "tst_program_process.moc"
