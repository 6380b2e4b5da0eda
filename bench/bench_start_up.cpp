// Time from process start to a usable program, and peak memory, for a book of 10,000 entries:
// the main window painted and the past-entries list painted with its lines. The parent prepares
// a program directory once, then starts itself as a child several times; each child runs the
// program's real start sequence and reports once both have painted. Run it offscreen
// (QT_QPA_PLATFORM=offscreen) or under an X server.

#include "bench_support.h"
#include "chinese_language.h"
#include "diary_store.h"
#include "memory_policy.h"
#include "program_run.h"
#include "toolkit_seams.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace wendlow;

namespace {

qint64 monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Processor time used so far, user and system: on a busy machine a steadier figure than the
// time on the clock.
double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Reports once both the main window and the lines of the past-entries list have painted.
class FirstPaint final : public QObject {
  public:
    explicit FirstPaint(qint64 started) : started_(started) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || reported_) {
            return false;
        }
        if (watched->objectName() == QStringLiteral("窗口_写日记")) {
            mainPainted_ = true;
        } else if (watched->parent() &&
                   watched->parent()->objectName() == QStringLiteral("列表框1") &&
                   static_cast<QWidget*>(watched)->objectName() ==
                       QStringLiteral("qt_scrollarea_viewport")) {
            listPainted_ = true;
        }
        if (mainPainted_ && listPainted_) {
            reported_ = true;
            const double ms = static_cast<double>(monotonicNs() - started_) / 1e6;
            std::printf("%.3f %ld %.3f\n", ms, peakKiB(), cpuMs());
            std::fflush(stdout);
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

  private:
    qint64 started_;
    bool mainPainted_ = false;
    bool listPainted_ = false;
    bool reported_ = false;
};

// The program's own start, as main() runs it, with seams that never wait for a person.
int child(int argc, char** argv, const QString& dir, qint64 started) {
    const std::unique_ptr<QApplication> qtApp = makeChineseApplication(argc, argv);
    FirstPaint paint(started);
    qtApp->installEventFilter(&paint);
    // Unscripted: every box is answered OK and every dialog cancelled.
    test::ScriptedMessageBoxes boxes;
    test::ScriptedDialogs dialogs;
    SystemClock clock;
    test::RecordingLauncher launcher;
    Mp3Player player;
    return runProgram(*qtApp, dir, {boxes, dialogs, clock, launcher, player}, nullptr);
}

bool fill(const QString& dir, int count) {
    DiaryStore store(DataContext{dir, nullptr, nullptr});
    const Text book = gbk("开心假期");
    return store.createBookFiles(book) && bench::fillBook(store.entryFilePath(book), count);
}

} // namespace

int main(int argc, char** argv) {
    // As the program itself does.
    keepFreedMemoryForReuse();
    if (argc == 4 && std::string(argv[1]) == "--child") {
        return child(argc, argv, QString::fromLocal8Bit(argv[2]), std::atoll(argv[3]));
    }
    // The same start with an empty book tells what the entries themselves cost.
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
    const std::pair<const char*, QString> books[] = {{"10,000 entries", full.path()},
                                                     {"no entries", empty.path()}};
    for (const auto& [name, path] : books) {
        const int runs = 15;
        std::vector<double> ms;
        std::vector<long> kib;
        std::vector<double> cpu;
        for (int i = 0; i < runs; ++i) {
            QProcess process;
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            const qint64 started = monotonicNs();
            process.start(QString::fromLocal8Bit(argv[0]),
                          {QStringLiteral("--child"), path, QString::number(started)});
            process.waitForFinished(30000);
            double t = 0;
            long k = 0;
            double c = 0;
            if (std::sscanf(process.readAllStandardOutput().constData(), "%lf %ld %lf", &t, &k,
                            &c) == 3) {
                ms.push_back(t);
                kib.push_back(k);
                cpu.push_back(c);
            }
        }
        if (ms.empty()) {
            std::printf("the child never painted its windows\n");
            return 1;
        }
        std::sort(ms.begin(), ms.end());
        std::sort(kib.begin(), kib.end());
        std::sort(cpu.begin(), cpu.end());
        std::printf("start to main window and past-entries list painted, book of %s (%s):\n"
                    "  median %.1f ms, min %.1f ms, max %.1f ms; processor time median %.1f ms; "
                    "peak memory median %.1f MiB (%zu runs)\n",
                    name, platform.constData(), ms[ms.size() / 2], ms.front(), ms.back(),
                    cpu[cpu.size() / 2], static_cast<double>(kib[kib.size() / 2]) / 1024.0,
                    ms.size());
    }
    return 0;
}
