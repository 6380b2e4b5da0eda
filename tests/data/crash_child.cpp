// Works on a program directory until it is killed, printing a line for every step that reported
// success. The crash test kills it at random moments and checks what it left.
//
//   crash_child entries <program dir> <book>   appends entries; prints each entry's number
//   crash_child create <program dir>           makes books 书1, 书2...; prints each number
//   crash_child rename <program dir>           renames the book at position 1 round 甲本, 乙本,
//                                              丙本; prints each new name
//   crash_child upgrade <program dir>          puts a copy of template.edb (an entry file of
//                                              this version) in place as Diary.edb and opens it
//                                              with a later version of the layout, which
//                                              upgrades it; prints the number of each upgrade
//
// Like the program, it first mends what an earlier kill left.

#include "book_shelf.h"
#include "crash_entry.h"
#include "diary_store.h"
#include "next_layouts.h"
#include "table_session.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

using namespace wendlow;

namespace {

// Stops a child whose parent died before killing it, so it cannot fill the disk.
constexpr int kMaxStepsPerRun = 20000;

void acknowledge(const QByteArray& line) {
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

int appendEntries(const DataContext& context, const Text& book) {
    DiaryStore store(context);
    if (!store.createBookFiles(book)) {
        std::fprintf(stderr, "cannot create the book's files\n");
        return 4;
    }
    // Numbers follow the positions in the file, also across killed runs.
    const int first = store.countEntries(book) + 1;
    for (int n = first; n < first + kMaxStepsPerRun; ++n) {
        if (!store.appendEntry(book, test::crashEntry(n))) {
            std::fprintf(stderr, "append of entry %d failed\n", n);
            return 5;
        }
        acknowledge(QByteArray::number(n));
    }
    return 0;
}

int createBooks(const DataContext& context) {
    BookShelf shelf(context);
    for (int step = 0; step < kMaxStepsPerRun; ++step) {
        // Numbered by the books there are, so a creation cut short is tried again.
        const int n = BookRegistry(context).countBooks();
        const BookRecord book{test::crashBookName(n), gbk("小明"), gbk("留言"), 7, gbk("锁")};
        const BookShelf::Created created = shelf.createBook(book);
        if (created.outcome != BookShelf::Outcome::Done || created.position != n) {
            std::fprintf(stderr, "creating book %d failed: %d\n", n, int(created.outcome));
            return 5;
        }
        acknowledge(QByteArray::number(n));
    }
    return 0;
}

int renameBook(const DataContext& context) {
    BookShelf shelf(context);
    for (int step = 0; step < kMaxStepsPerRun; ++step) {
        const std::optional<BookRecord> current = BookRegistry(context).readBook(1);
        if (!current) {
            std::fprintf(stderr, "the registry does not open\n");
            return 4;
        }
        BookRecord renamed = *current;
        renamed.name = test::nextRenameName(current->name);
        renamed.note = gbk("第") + Text::number(step) + gbk("次");
        const BookShelf::Outcome outcome = shelf.updateBook(1, current->name, renamed);
        if (outcome != BookShelf::Outcome::Done) {
            std::fprintf(stderr, "renaming failed: %d\n", int(outcome));
            return 5;
        }
        acknowledge(toUnicode(renamed.name).toUtf8());
    }
    return 0;
}

int upgradeFiles(const DataContext& context) {
    const QString file = context.path(QStringLiteral("Diary.edb"));
    const QString copy = file + QStringLiteral(".new");
    for (int n = 1; n <= kMaxStepsPerRun; ++n) {
        QFile::remove(copy);
        if (!QFile::copy(context.path(QStringLiteral("template.edb")), copy) ||
            std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file).constData()) !=
                0) {
            std::fprintf(stderr, "cannot put the template in place\n");
            return 4;
        }
        if (!TableSession<EntryField>(context.fatal, file, test::nextEntryTable())) {
            std::fprintf(stderr, "upgrade %d did not open\n", n);
            return 5;
        }
        acknowledge(QByteArray::number(n));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);
    if (args.size() < 3 || (mode == QLatin1String("entries") && args.size() != 4)) {
        std::fprintf(stderr,
                     "usage: crash_child entries|create|rename|upgrade <program dir> [book]\n");
        return 2;
    }
    SystemClock clock;
    const FatalErrorHandler fatal = [](int code, const Text& message) {
        std::fprintf(stderr, "fatal %d: %s\n", code, toUnicode(message).toUtf8().constData());
        std::_Exit(3);
    };
    const DataContext context{args[2], fatal, &clock};
    if (mode == QLatin1String("entries")) {
        return appendEntries(context, fromUnicode(args[3]));
    }
    if (mode == QLatin1String("upgrade")) {
        return upgradeFiles(context);
    }
    BookShelf(context).recover();
    if (mode == QLatin1String("create")) {
        return createBooks(context);
    }
    if (mode == QLatin1String("rename")) {
        return renameBook(context);
    }
    std::fprintf(stderr, "unknown mode\n");
    return 2;
}
