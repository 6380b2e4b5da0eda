// Time from process start to the main window painted, and peak memory, for a book of 10,000
// entries. The parent prepares a program directory once, then starts itself as a child several
// times; each child runs the program's real start sequence and reports when the main window has
// painted. Run it offscreen (QT_QPA_PLATFORM=offscreen) or under an X server.

#include "bench_support.h"
#include "chinese_language.h"
#include "diary_store.h"
#include "memory_policy.h"
#include "program_run.h"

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

class SilentBoxes final : public MessageBoxes {
  public:
    int show(const Text&, Buttons) override { return AnsweredOk; }
};

class NoDialogs final : public Dialogs {
  public:
    std::optional<QString> openFile(QWidget*) override { return std::nullopt; }
    std::optional<QString> saveFile(QWidget*) override { return std::nullopt; }
    std::optional<QFont> chooseFont(QWidget*, const QFont&) override { return std::nullopt; }
};

class NoLauncher final : public Launcher {
  public:
    bool openUrl(const QUrl&) override { return false; }
};

// Reports once, at the main window's first paint.
class FirstPaint final : public QObject {
  public:
    explicit FirstPaint(qint64 started) : started_(started) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_ &&
            watched->objectName() == QStringLiteral("窗口_写日记")) {
            reported_ = true;
            const double ms = static_cast<double>(monotonicNs() - started_) / 1e6;
            std::printf("%.3f %ld\n", ms, peakKiB());
            std::fflush(stdout);
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

  private:
    qint64 started_;
    bool reported_ = false;
};

// The program's own start, as main() runs it, with seams that never wait for a person.
int child(int argc, char** argv, const QString& dir, qint64 started) {
    const std::unique_ptr<QApplication> qtApp = makeChineseApplication(argc, argv);
    FirstPaint paint(started);
    qtApp->installEventFilter(&paint);
    SilentBoxes boxes;
    NoDialogs dialogs;
    SystemClock clock;
    NoLauncher launcher;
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
    QTemporaryDir dir;
    {
        QCoreApplication core(argc, argv);
        if (!fill(dir.path(), 10000)) {
            std::printf("cannot fill the book\n");
            return 1;
        }
    }
    const int runs = 15;
    std::vector<double> ms;
    std::vector<long> kib;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 started = monotonicNs();
        process.start(QString::fromLocal8Bit(argv[0]),
                      {QStringLiteral("--child"), dir.path(), QString::number(started)});
        process.waitForFinished(30000);
        double t = 0;
        long k = 0;
        if (std::sscanf(process.readAllStandardOutput().constData(), "%lf %ld", &t, &k) == 2) {
            ms.push_back(t);
            kib.push_back(k);
        }
    }
    if (ms.empty()) {
        std::printf("the child never painted its main window\n");
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    std::sort(kib.begin(), kib.end());
    std::printf("start to main window painted, book of 10,000 entries (%s): median %.1f ms, "
                "min %.1f ms, max %.1f ms; peak memory median %.1f MiB (%zu runs)\n",
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "default platform"
                                                     : qgetenv("QT_QPA_PLATFORM").constData(),
                ms[ms.size() / 2], ms.front(), ms.back(),
                static_cast<double>(kib[kib.size() / 2]) / 1024.0, ms.size());
    return 0;
}
