// The costs of a whole book as PDF and as Markdown, on a book of 1,000 entries of about 1 KB
// each: reading every entry, laying the pages out and writing the PDF, and the Markdown text.
// Also the first 100 entries on composition paper (方格稿纸).
// `bench_book_output FILE.pdf [SQUARED.pdf]` keeps the PDFs for a look.

#include "bench_support.h"
#include "book_markdown.h"
#include "book_pages.h"
#include "book_printout.h"
#include "diary_store.h"
#include "memory_policy.h"

#include <QGuiApplication>
#include <QTemporaryDir>

using namespace wendlow;

namespace {

constexpr int kEntries = 1000;

} // namespace

int main(int argc, char** argv) {
    keepFreedMemoryForReuse();
    // As the command line does: no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const DataContext context{dir.path(), nullptr, nullptr};
    DiaryStore store(context);
    const Text bookName = gbk("开心假期");
    if (!store.createBookFiles(bookName) ||
        !bench::fillBook(store.entryFilePath(bookName), kEntries)) {
        std::printf("cannot fill the book\n");
        return 1;
    }
    const BookRecord book{bookName, gbk("小小主人"), gbk("这个假期我要快乐！"), 32, {}};
    std::printf("book of %d entries\n", store.countEntries(bookName));

    std::vector<DiaryEntry> entries;
    bench::measure("readAllEntries", 10, [&] { entries = *store.readAllEntries(bookName); });
    QByteArray pdf;
    bench::measure("bookPdf (layout, pages, PDF in memory)", 5,
                   [&] { pdf = print::bookPdf(printedBook(book, entries)); });
    std::printf("PDF of %lld KB\n", static_cast<long long>(pdf.size() / 1024));
    const QString pdfPath = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(u"b.pdf"_qs);
    bench::measure("read + writeBookPdf to a file (end to end)", 5, [&] {
        print::writeBookPdf(printedBook(book, *store.readAllEntries(bookName)), pdfPath);
    });
    print::PrintedBook squared =
        printedBook(book, std::vector<DiaryEntry>(entries.begin(), entries.begin() + 100));
    squared.paper = print::Paper::Squared;
    QByteArray squaredPdf;
    bench::measure("bookPdf of 100 entries on composition paper", 5,
                   [&] { squaredPdf = print::bookPdf(squared); });
    std::printf("composition paper PDF of %lld KB\n",
                static_cast<long long>(squaredPdf.size() / 1024));
    if (argc > 2) {
        print::writeBookPdf(squared, QString::fromLocal8Bit(argv[2]));
    }
    QByteArray markdown;
    bench::measure("bookMarkdown", 10, [&] { markdown = bookMarkdown(book, entries); });
    std::printf("Markdown of %lld KB\n", static_cast<long long>(markdown.size() / 1024));
    return 0;
}
