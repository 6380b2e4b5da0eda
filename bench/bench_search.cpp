// Searching a book of 10,000 entries as the past-entries window does on every keystroke: the
// store's search alone, for a word found nowhere (every byte is read), a word found in every
// entry, a title found once and Latin letters of either case; then the whole keystroke in the
// window, from the text changed to the list painted again.

#include "application.h"
#include "bench_support.h"
#include "diary_store.h"
#include "past_entries_model.h"
#include "past_entries_window.h"
#include "toolkit_seams.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

using namespace wendlow;

namespace {

constexpr int kEntries = 10000;

// One keystroke as the user gives it: the box changes, the list is narrowed and painted anew.
double keystroke(PastEntriesWindow& window, const std::function<void(QLineEdit*)>& key) {
    QElapsedTimer timer;
    timer.start();
    key(window.searchBox());
    window.list()->viewport()->repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Types `text` key by key and takes it back key by key, `rounds` times; prints the median and
// the slowest keystroke.
void typeAndErase(PastEntriesWindow& window, const char* name, const QString& text, int rounds) {
    std::vector<double> ms;
    for (int round = 0; round < rounds; ++round) {
        for (const QChar c : text) {
            ms.push_back(keystroke(window, [c](QLineEdit* box) { box->insert(QString(c)); }));
        }
        for (qsizetype i = 0; i < text.size(); ++i) {
            ms.push_back(keystroke(window, [](QLineEdit* box) { box->backspace(); }));
        }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %9.3f ms   max %9.3f ms   (%zu keystrokes)\n", name,
                ms[ms.size() / 2], ms.back(), ms.size());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    bench::startLikeTheProgram();
    QApplication qtApp(argc, argv);
    qtApp.setQuitOnLastWindowClosed(false);
    QTemporaryDir dir;
    DiaryStore store(DataContext{dir.path(), nullptr, nullptr});
    const Text book = gbk("开心假期");
    if (!store.createBookFiles(book) || !bench::fillBook(store.entryFilePath(book), kEntries)) {
        std::printf("cannot fill the book\n");
        return 1;
    }
    const DiaryEntry sample = bench::sampleEntry(0);
    std::printf("book of %d entries, contents of %lld bytes each\n", store.countEntries(book),
                static_cast<long long>(sample.content.size()));

    const std::pair<const char*, Text> queries[] = {
        {"findEntries, two characters found nowhere", gbk("西瓜")},
        {"findEntries, two characters found in all", gbk("公园")},
        {"findEntries, one character found in all", gbk("天")},
        {"findEntries, a title found once", gbk("我的一天9999")},
        {"findEntries, Latin letters found nowhere", Text("Park")},
    };
    for (const auto& [name, query] : queries) {
        bench::measure(name, 30, [&, q = query] {
            volatile size_t found = store.findEntries(book, q)->size();
            (void)found;
        });
    }

    // Unscripted: every box is answered OK and every dialog cancelled.
    test::ScriptedMessageBoxes boxes;
    test::ScriptedDialogs dialogs;
    SystemClock clock;
    test::RecordingLauncher launcher;
    Mp3Player player;
    Application program(dir.path(), {boxes, dialogs, clock, launcher, player}, nullptr);
    const bool started = program.start();
    auto* past = qobject_cast<PastEntriesWindow*>(program.window(WindowKind::PastEntries));
    if (!started || !past) {
        std::printf("the program did not start\n");
        return 1;
    }
    PastEntriesWindow& window = *past;
    QCoreApplication::processEvents();
    std::printf("keystrokes in Text_查找, each up to the list painted again:\n");
    typeAndErase(window, "\"西瓜\" typed and erased (found nowhere)", QStringLiteral("西瓜"), 10);
    typeAndErase(window, "\"公园\" typed and erased (found in all)", QStringLiteral("公园"), 10);
    typeAndErase(window, "\"Park\" typed and erased", QStringLiteral("Park"), 5);
    typeAndErase(window, "\"我的一天9999\" typed and erased", QStringLiteral("我的一天9999"), 3);
    return 0;
}
