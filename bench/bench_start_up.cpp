// Time from process start to a usable program, and its memory, for a book of 10,000 entries and
// for an empty one, against a bare Qt window of the main window's size with one Chinese label:
// the time until the first window is mapped (its first expose), the time until the main window
// and the past-entries list have painted, and the resident memory then. The parent prepares the
// data folders once, then starts itself as a child again and again, the three kinds taking
// turns so that a busy moment of the machine falls on all of them alike; each child runs
// the program's real start sequence (or shows the bare window) and reports. Run it under an X
// server (Xvfb) for the figures the program is judged by, or offscreen.

#include "bench_support.h"
#include "chinese_language.h"
#include "diary_store.h"
#include "memory_policy.h"
#include "program_run.h"
#include "toolkit_seams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <vector>

using namespace wendlow;

namespace {

qint64 monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
long statusKiB(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
        }
    }
    return 0;
}

// Processor time used so far, user and system: on a busy machine a steadier figure than the
// time on the clock.
double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double msSince(qint64 started) {
    return static_cast<double>(monotonicNs() - started) / 1e6;
}

// Watches a child's start: the first window shown (its map requested), exposed (mapped, the
// first expose handled) and painted, then (for the program) the main window and the lines of
// the past-entries list painted. Prints "shown exposed painted ready rss-KiB peak-KiB cpu-ms"
// once it has seen all of it, and ends the child.
class StartWatch final : public QObject {
  public:
    StartWatch(qint64 started, bool waitForList) : started_(started), waitForList_(waitForList) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (reported_) {
            return false;
        }
        const auto* widget = qobject_cast<QWidget*>(watched);
        const bool topLevel = widget && widget->isWindow();
        if (event->type() == QEvent::Show && topLevel) {
            note(shownMs_);
        }
        if (event->type() == QEvent::Expose) {
            if (const auto* window = qobject_cast<QWindow*>(watched);
                window && window->isExposed()) {
                note(exposedMs_);
            }
        }
        if (event->type() == QEvent::Paint) {
            if (topLevel) {
                note(paintedMs_);
            }
            if (watched->objectName() == QStringLiteral("窗口_写日记") ||
                watched->objectName() == QStringLiteral("bare")) {
                mainPainted_ = true;
            } else if (watched->parent() &&
                       watched->parent()->objectName() == QStringLiteral("列表框1") &&
                       watched->objectName() == QStringLiteral("qt_scrollarea_viewport")) {
                listPainted_ = true;
            }
        }
        if (paintedMs_ && exposedMs_ && mainPainted_ && (listPainted_ || !waitForList_)) {
            report();
        }
        return false;
    }

  private:
    // The first time only.
    void note(std::optional<double>& at) const {
        if (!at) {
            at = msSince(started_);
        }
    }

    void report() {
        reported_ = true;
        std::printf("%.3f %.3f %.3f %.3f %ld %ld %.3f\n", shownMs_.value_or(0), *exposedMs_,
                    *paintedMs_, msSince(started_), statusKiB("VmRSS"), statusKiB("VmHWM"),
                    cpuMs());
        std::fflush(stdout);
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    }

    qint64 started_;
    bool waitForList_;
    std::optional<double> shownMs_;
    std::optional<double> exposedMs_;
    std::optional<double> paintedMs_;
    bool mainPainted_ = false;
    bool listPainted_ = false;
    bool reported_ = false;
};

// The program's own start, as main() runs it, with seams that never wait for a person.
int programChild(int argc, char** argv, const QString& dir, qint64 started) {
    const std::unique_ptr<QApplication> qtApp = makeChineseApplication(argc, argv);
    StartWatch watch(started, true);
    qtApp->installEventFilter(&watch);
    // Unscripted: every box is answered OK and every dialog cancelled.
    test::ScriptedMessageBoxes boxes;
    test::ScriptedDialogs dialogs;
    SystemClock clock;
    test::RecordingLauncher launcher;
    Mp3Player player;
    return runProgram(*qtApp, dir, {boxes, dialogs, clock, launcher, player}, nullptr);
}

// What any Qt program pays: a window of the main window's size with one Chinese label.
int bareChild(int argc, char** argv, qint64 started) {
    QApplication qtApp(argc, argv);
    StartWatch watch(started, false);
    qtApp.installEventFilter(&watch);
    QWidget window;
    window.setObjectName(QStringLiteral("bare"));
    window.setFixedSize(519, 583);
    QLabel label(QStringLiteral("早上好啊，小小主人。今天我们又将记录你的心情！"), &window);
    label.move(3, 3);
    window.show();
    return QApplication::exec();
}

bool fill(const QString& dir, int count) {
    DiaryStore store(DataContext{dir, nullptr, nullptr});
    const Text book = gbk("开心假期");
    return store.createBookFiles(book) && bench::fillBook(store.entryFilePath(book), count);
}

struct Figures {
    std::vector<double> shown;
    std::vector<double> exposed;
    std::vector<double> painted;
    std::vector<double> ready;
    std::vector<double> rssMiB;
    std::vector<double> peakMiB;
    std::vector<double> cpu;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Runs one child and adds what it reported; false when it reported nothing.
bool runChild(const QString& self, const QStringList& arguments, Figures& figures) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 started = monotonicNs();
    process.start(self, arguments + QStringList{QString::number(started)});
    process.waitForFinished(30000);
    double shown = 0;
    double exposed = 0;
    double painted = 0;
    double ready = 0;
    long rss = 0;
    long peak = 0;
    double cpu = 0;
    if (std::sscanf(process.readAllStandardOutput().constData(), "%lf %lf %lf %lf %ld %ld %lf",
                    &shown, &exposed, &painted, &ready, &rss, &peak, &cpu) != 7) {
        return false;
    }
    figures.shown.push_back(shown);
    figures.exposed.push_back(exposed);
    figures.painted.push_back(painted);
    figures.ready.push_back(ready);
    figures.rssMiB.push_back(static_cast<double>(rss) / 1024.0);
    figures.peakMiB.push_back(static_cast<double>(peak) / 1024.0);
    figures.cpu.push_back(cpu);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // As the program itself does.
    keepFreedMemoryForReuse();
    if (argc == 4 && std::string(argv[1]) == "--program") {
        return programChild(argc, argv, QString::fromLocal8Bit(argv[2]), std::atoll(argv[3]));
    }
    if (argc == 3 && std::string(argv[1]) == "--bare") {
        return bareChild(argc, argv, std::atoll(argv[2]));
    }
    QTemporaryDir full;
    QTemporaryDir empty;
    {
        QCoreApplication core(argc, argv);
        if (!fill(full.path(), 10000) || !fill(empty.path(), 0)) {
            std::printf("cannot fill the book\n");
            return 1;
        }
    }
    const QByteArray platform = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                                    ? QByteArray("default platform")
                                    : qgetenv("QT_QPA_PLATFORM");
    const QString self = QString::fromLocal8Bit(argv[0]);
    const std::pair<const char*, QStringList> kinds[] = {
        {"bare Qt window", {QStringLiteral("--bare")}},
        {"Wendlow, 10,000 entries", {QStringLiteral("--program"), full.path()}},
        {"Wendlow, no entries", {QStringLiteral("--program"), empty.path()}},
    };
    std::map<std::string, Figures> figures;
    const int runs = qEnvironmentVariableIntValue("WENDLOW_BENCH_RUNS") > 0
                         ? qEnvironmentVariableIntValue("WENDLOW_BENCH_RUNS")
                         : 21;
    for (int i = 0; i < runs; ++i) {
        for (const auto& [name, arguments] : kinds) {
            if (!runChild(self, arguments, figures[name])) {
                std::printf("%s: the child reported nothing\n", name);
                return 1;
            }
        }
    }
    std::printf("start-up on %s, median of %d runs each (ms from the process start; memory "
                "when ready):\n",
                platform.constData(), runs);
    std::printf("  %-24s %8s %8s %8s %8s %8s %8s %8s\n", "", "shown", "exposed", "painted", "ready",
                "RSS MiB", "peak", "cpu ms");
    for (const auto& [name, arguments] : kinds) {
        const Figures& f = figures[name];
        std::printf("  %-24s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", name, median(f.shown),
                    median(f.exposed), median(f.painted), median(f.ready), median(f.rssMiB),
                    median(f.peakMiB), median(f.cpu));
    }
    const Figures& bare = figures["bare Qt window"];
    const Figures& program = figures["Wendlow, 10,000 entries"];
    std::printf("Wendlow with 10,000 entries against the bare window: first window shown in %.2f, "
                "mapped in %.2f, painted in %.2f times its time; %.1f MiB more resident memory\n",
                median(program.shown) / median(bare.shown),
                median(program.exposed) / median(bare.exposed),
                median(program.painted) / median(bare.painted),
                median(program.rssMiB) - median(bare.rssMiB));
    return 0;
}
