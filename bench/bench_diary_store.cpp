// The costs of the diary store on a book of 10,000 entries: saving an entry, counting, listing
// keys and days (what refreshing the past-entries list does), reading one entry or a block of
// titles, every title, checking the whole file as opening the book does, and deleting the
// first one; and writing/reading a 1 MB entry file.

#include "bench_support.h"
#include "diary_store.h"
#include "entry_file.h"
#include "memory_policy.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace wendlow;

namespace {

constexpr int kEntries = 10000;

} // namespace

int main(int argc, char** argv) {
    // As the program itself does.
    keepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const DataContext context{dir.path(), nullptr, nullptr};
    DiaryStore store(context);
    const Text book = gbk("开心假期");
    if (!store.createBookFiles(book) || !bench::fillBook(store.entryFilePath(book), kEntries)) {
        std::printf("cannot fill the book\n");
        return 1;
    }
    std::printf("book of %d entries\n", store.countEntries(book));

    int n = kEntries;
    bench::measure("appendEntry (one fsync'd transaction)", 50,
                   [&] { store.appendEntry(book, bench::sampleEntry(n++)); });
    bench::measure("countEntries", 50, [&] {
        volatile int count = store.countEntries(book);
        (void)count;
    });
    bench::measure("listEntries (keys, days, 64 titles)", 50, [&] {
        volatile size_t keys = store.listEntries(book, 64)->keys.size();
        (void)keys;
    });
    const std::vector<RecordKey> keys = store.listEntries(book)->keys;
    bench::measure("readEntry at the middle", 50,
                   [&] { store.readEntry(book, keys[kEntries / 2]); });
    bench::measure("readTitles of every key", 20, [&] {
        volatile size_t titles = store.readTitles(book, keys)->size();
        (void)titles;
    });
    bench::measure("readTitles of 64 keys at the middle", 50, [&] {
        store.readTitles(book, std::span<const RecordKey>(keys).subspan(kEntries / 2, 64));
    });
    // Done once per book and run, after the main window has been painted.
    bench::measure("checkBookFile (every page read)", 20, [&] {
        DataContext fresh = context;
        fresh.checks = std::make_shared<BookChecks>();
        DiaryStore(fresh).checkBookFile(book);
    });
    size_t first = 0;
    bench::measure("deleteEntry of the first entry", 30,
                   [&] { store.deleteEntry(book, keys[first++]); });
    std::printf("book now holds %d entries\n", store.countEntries(book));

    DiaryEntry big = bench::sampleEntry(0);
    big.content = gbk("假期日记内容，").repeated(1024 * 1024 / 14);
    Text file;
    bench::measure("formatEntryFile of 1 MB", 50, [&] { file = formatEntryFile(big); });
    bench::measure("parseEntryFile of 1 MB", 50, [&] {
        volatile bool ok = parseEntryFile(file).has_value();
        (void)ok;
    });
    return 0;
}
