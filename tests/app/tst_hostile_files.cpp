// Things someone else may put in the data folder in place of the program's own files: a pipe
// (reading it waits for a writer that never comes), a link to /dev/zero (it never ends), a link
// to a file elsewhere (writing through it would carry the diary out of the folder, perhaps into
// a file others may read), and a huge file. The built program, started on such a folder, starts,
// ends when asked, writes nothing outside the folder, and keeps every entry.

#include "book_contents.h"
#include "entry_drafts.h"
#include "scratch_home.h"
#include "test_support.h"

#include <QProcess>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace wendlow;
using namespace wendlow::test;
using namespace Qt::StringLiterals;

namespace {

// Far beyond a test's need; only a hang reaches it.
constexpr int kPatience = 30000;

const Text kBook = gbk("开心假期");

enum class Hostile { Fifo, LinkToZeroDevice, LinkOutside, HugeFile };

// One run of the program on `folder`; killed at the end of the test if it still runs.
class Run {
  public:
    Run(const ScratchHome& home, const QString& folder) {
        process_.setProcessEnvironment(home.env);
        process_.setWorkingDirectory(home.path(u"home"_s));
        process_.start(QStringLiteral(WENDLOW_PROGRAM), {u"--data-dir"_s, folder});
    }
    ~Run() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    bool started() { return process_.waitForStarted(kPatience); }
    bool running() const { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }
    // Asks it to end, as a logout does, so that it keeps what it keeps at an end (the draft);
    // true when it ended by itself, normally.
    bool endWhenAsked() {
        process_.terminate();
        return process_.waitForFinished(kPatience) && process_.exitStatus() == QProcess::NormalExit;
    }
    // What it said, and how it ended.
    QString report() {
        return QString::fromUtf8(process_.readAllStandardError()) +
               QStringLiteral("\nstate %1, exit status %2, exit code %3")
                   .arg(process_.state())
                   .arg(process_.exitStatus())
                   .arg(process_.exitCode());
    }

  private:
    QProcess process_;
};

// What stands at the settings file's name: its inode, kind and time of change. Every start
// writes the file anew (beside it, then renamed over it), so a change means that a start has
// finished. The inode alone is not enough: a start that writes the file twice can be given the
// inode of the pipe the first write replaced.
struct SettingsStamp {
    quint64 inode = 0;
    quint32 mode = 0;
    qint64 changedNs = 0;
    friend bool operator==(const SettingsStamp&, const SettingsStamp&) = default;
};

SettingsStamp settingsStamp(const QString& folder) {
    struct stat info {};
    const QByteArray path = QFile::encodeName(folder + u"/DATEINI/Inf.ini"_s);
    if (lstat(path.constData(), &info) != 0) {
        return {};
    }
    return {static_cast<quint64>(info.st_ino), static_cast<quint32>(info.st_mode),
            static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

bool startedOn(const Run& run, const QString& folder, const SettingsStamp& settingsBefore) {
    const SettingsStamp settings = settingsStamp(folder);
    return run.running() &&
           readFile(folder + u"/wendlow.lock"_s).trimmed() == QByteArray::number(run.pid()) &&
           settings.inode != 0 && settings != settingsBefore;
}

// A draft in the first draft format, which a start reads and any later write changes: a
// program that wrote the drafts through a link would show in the linked file.
Text firstFormatDraft() {
    Text out("Wendlow drafts 1\n");
    for (const Text& text : {kBook, gbk("标题"), gbk("日期"), gbk("心情"), gbk("天气"),
                             gbk("写了一半的日记"), Text()}) {
        out += Text::number(text.size()) + '\n' + text + '\n';
    }
    return out;
}

// What a file of that name might hold, so that a program that follows the link reads it as its
// own and goes on to write it.
Text believableContent(const QString& name) {
    if (name == u"Draft.dat"_s) {
        return firstFormatDraft();
    }
    if (name == u"Rename.dat"_s) {
        return "0\n" + kBook + '\n' + kBook + '\n';
    }
    if (name == u"Delete.dat"_s) {
        return "0\n" + kBook + '\n';
    }
    return "[Infor]\r\nxuanzhong=" + gbk("假") + "\r\n";
}

bool makeHostile(Hostile kind, const QString& at, const QString& outside, const QString& name) {
    const QByteArray path = QFile::encodeName(at);
    switch (kind) {
    case Hostile::Fifo:
        return ::mkfifo(path.constData(), 0600) == 0;
    case Hostile::LinkToZeroDevice:
        return ::symlink("/dev/zero", path.constData()) == 0;
    case Hostile::LinkOutside:
        return writeFile(outside, believableContent(name)) &&
               ::chmod(QFile::encodeName(outside).constData(), 0644) == 0 &&
               QFile::link(outside, at);
    case Hostile::HugeFile: {
        // A terabyte that takes no room on the disk: reading it whole would fill any memory.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const bool made = fd >= 0 && ::ftruncate(fd, off_t{1} << 40) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
        return made;
    }
    }
    return false;
}

// Every file below `dir` with its bytes and mode, links not followed.
QMap<QString, QByteArray> contentsBelow(const QString& dir) {
    QMap<QString, QByteArray> out;
    for (const QString& entry : treeOf(dir)) {
        const QString full = dir + u"/"_s + entry;
        out.insert(entry, QByteArray::number(modeOf(full), 8) + ' ' +
                              (QFileInfo(full).isFile() ? readFile(full) : QByteArray()));
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Hostile)

class TestHostileFiles : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void programStartsAndKeepsTheDiary_data();
    void programStartsAndKeepsTheDiary();

  private:
    // A diary as the program makes it, with entries; each case starts on a copy.
    ScratchHome made_{u"offscreen"_s};
    std::vector<Text> titles_;
};

void TestHostileFiles::initTestCase() {
    const QString folder = made_.path(u"diary"_s);
    const SettingsStamp before = settingsStamp(folder);
    Run first(made_, folder);
    QVERIFY(first.started());
    QTRY_VERIFY_WITH_TIMEOUT(startedOn(first, folder, before), kPatience);
    QVERIFY(first.endWhenAsked());

    TempDir scratch;
    const DataContext context{folder, scratch.fatal.handler(), &scratch.clock};
    for (const char* title : {"第一天", "第二天"}) {
        QVERIFY(DiaryStore(context).appendEntry(kBook, DiaryEntry{gbk(title), gbk("2010年2月14日"),
                                                                  gbk("开心"), gbk("晴"),
                                                                  gbk("今天去公园玩了。")}));
    }
    titles_ = entryTitles(DiaryStore(context), kBook);
    QCOMPARE(titles_.size(), size_t{2});
}

void TestHostileFiles::programStartsAndKeepsTheDiary_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Hostile>("kind");
    const QList<std::pair<const char*, Hostile>> kinds = {
        {"a pipe", Hostile::Fifo},
        {"a link to /dev/zero", Hostile::LinkToZeroDevice},
        {"a link to a file outside", Hostile::LinkOutside},
        {"a huge file", Hostile::HugeFile},
    };
    for (const char* name : {"Inf.ini", "Date.ini", "Draft.dat", "Rename.dat", "Delete.dat"}) {
        for (const auto& [what, kind] : kinds) {
            QTest::addRow("%s as %s", name, what) << QString::fromLatin1(name) << kind;
        }
    }
}

void TestHostileFiles::programStartsAndKeepsTheDiary() {
    QFETCH(QString, name);
    QFETCH(Hostile, kind);
    ScratchHome home(u"offscreen"_s);
    const QString folder = home.path(u"diary"_s);
    QVERIFY(QDir().mkpath(home.path(u"outside"_s)));

    QProcess copy;
    copy.start(u"cp"_s, {u"-a"_s, made_.path(u"diary"_s), folder});
    QVERIFY(copy.waitForFinished(kPatience));
    QCOMPARE(copy.exitCode(), 0);
    TempDir scratch;
    const DataContext context{folder, scratch.fatal.handler(), &scratch.clock};

    const QString at = folder + u"/DATEINI/"_s + name;
    QFile::remove(at);
    QVERIFY(makeHostile(kind, at, home.path(u"outside/"_s) + name, name));
    const QMap<QString, QByteArray> outsideBefore = contentsBelow(home.path(u"outside"_s));

    {
        const SettingsStamp before = settingsStamp(folder);
        Run run(home, folder);
        QVERIFY(run.started());
        QTRY_VERIFY_WITH_TIMEOUT(startedOn(run, folder, before), kPatience);
        // Asked to end right after its start, as a logout can: it ends, by itself.
        QVERIFY2(run.endWhenAsked(), qPrintable(run.report()));
    }

    QCOMPARE(contentsBelow(home.path(u"outside"_s)), outsideBefore);
    QCOMPARE(entryTitles(DiaryStore(context), kBook), titles_);
    QVERIFY(scratch.fatal.calls.empty());
}

QTEST_GUILESS_MAIN(TestHostileFiles)
#include "tst_hostile_files.moc"
