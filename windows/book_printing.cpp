#include "book_printing.h"

#include "book_markdown.h"
#include "book_pages.h"
#include "book_printout.h"
#include "holiday_review.h"
#include "print_preview.h"
#include "program_settings.h"
#include "review_sheet.h"
#include "wait_cursor.h"

#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QShortcut>

namespace wendlow {

namespace {

QKeySequence reviewKeys() {
    return QKeySequence(QKeyCombination(Qt::CTRL, Qt::Key_R));
}

// The current book as the program shows it.
BookRecord currentBook(const Services& services) {
    BookRecord book = services.book.record();
    book.days = services.state.holidayDays();
    return book;
}

// The current book with these entries as the pupil chose to print it: on plain pages or
// composition paper, and perhaps with the holiday review as its first page.
print::PrintedBook styledBook(const Services& services, const std::vector<DiaryEntry>& entries) {
    print::PrintedBook book = printedBook(currentBook(services), entries);
    const ProgramSettings settings(services.data);
    if (settings.printsOnSquaredPaper()) {
        book.paper = print::Paper::Squared;
    }
    if (settings.printsReviewFirst()) {
        auto sheet = std::make_shared<ReviewSheet>(
            reviewHoliday(entries, services.state.holidayDays(), services.clock.now().date(),
                          services.book.record().holidayStart),
            toUnicode(services.state.bookName()));
        sheet->dailyGoal = dailyGoalOf(services.book.record());
        book.frontPage = [sheet](QPainter& painter, const QRectF& area) {
            sheet->paintInto(painter, area);
        };
    }
    return book;
}

// Every entry of the current book; nothing, and the user told so, when its file does not open.
std::optional<std::vector<DiaryEntry>> currentEntries(const Services& services) {
    std::optional<std::vector<DiaryEntry>> entries = services.book.readAllEntries();
    if (!entries) {
        services.boxes.show(gbk("这本日记本打不开，日记没有读出来。"), MessageBoxes::Ok);
    }
    return entries;
}

struct BookOutput {
    QString path;
    std::vector<DiaryEntry> entries;
};

// The file the user chose to write, then every entry of the current book; nothing when the
// dialog was cancelled or the book does not open.
std::optional<BookOutput> chooseOutput(QWidget* parent, const Services& services) {
    std::optional<QString> path = services.dialogs.saveFile(parent);
    if (!path) {
        return std::nullopt;
    }
    std::optional<std::vector<DiaryEntry>> entries = currentEntries(services);
    if (!entries) {
        return std::nullopt;
    }
    return BookOutput{std::move(*path), std::move(*entries)};
}

} // namespace

void printCurrentBook(QWidget* parent, const Services& services) {
    const std::optional<std::vector<DiaryEntry>> entries = currentEntries(services);
    if (!entries) {
        return;
    }
    const print::PrintedBook book = styledBook(services, *entries);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(print::bookPageLayout());
    printer.setDocName(book.name);
    showPrintPreview(printer, parent, QStringLiteral("打印这个假期 - ") + book.name,
                     [&book](QPrinter* target) { print::paintBook(book, *target); });
}

void saveCurrentBookAsPdf(QWidget* parent, const Services& services) {
    const std::optional<BookOutput> output = chooseOutput(parent, services);
    if (!output) {
        return;
    }
    bool written = false;
    {
        const WaitCursor wait;
        written = print::writeBookPdf(styledBook(services, output->entries), output->path);
    }
    services.boxes.show(written ? gbk("PDF文件保存成功！") : gbk("PDF文件保存失败！"),
                        MessageBoxes::Ok);
}

void exportCurrentBook(QWidget* parent, const Services& services) {
    const std::optional<BookOutput> output = chooseOutput(parent, services);
    if (!output) {
        return;
    }
    const bool written = writeBookMarkdown(output->path, currentBook(services), output->entries);
    services.boxes.show(written ? gbk("整本日记导出成功！") : gbk("整本日记导出失败！"),
                        MessageBoxes::Ok);
}

QByteArray currentBookPdf(const Services& services, const std::vector<DiaryEntry>& entries) {
    return print::bookPdf(styledBook(services, entries));
}

void mailCurrentBook(QWidget*, const Services& services) {
    services.host.openMail({MailChoice::Kind::Holiday, services.book.name(), {}});
}

void reviewCurrentBook(QWidget*, const Services& services) {
    services.host.openWindow(WindowKind::HolidayReview, WindowMode::NonModal);
}

void addPrintStyleMenu(QMenu* menu, const Services& services) {
    QMenu* style = menu->addMenu(QStringLiteral("打印样式"));
    style->setObjectName(QStringLiteral("打印样式"));
    QAction* squared = style->addAction(QStringLiteral("方格稿纸"));
    squared->setObjectName(QStringLiteral("方格稿纸"));
    QAction* review = style->addAction(QStringLiteral("第一页放假期回顾"));
    review->setObjectName(QStringLiteral("第一页放假期回顾"));
    for (QAction* item : {squared, review}) {
        item->setCheckable(true);
    }
    const DataContext data = services.data;
    // The settings file is the one truth; the items show it each time the menu opens.
    QObject::connect(style, &QMenu::aboutToShow, style, [data, squared, review] {
        const ProgramSettings settings(data);
        squared->setChecked(settings.printsOnSquaredPaper());
        review->setChecked(settings.printsReviewFirst());
    });
    QObject::connect(squared, &QAction::triggered, style,
                     [data](bool on) { ProgramSettings(data).setPrintsOnSquaredPaper(on); });
    QObject::connect(review, &QAction::triggered, style,
                     [data](bool on) { ProgramSettings(data).setPrintsReviewFirst(on); });
}

void addWholeBookItems(QMenu* menu, QWidget* parent, const Services& services) {
    menu->addSeparator();
    const std::pair<QString, void (*)(QWidget*, const Services&)> items[] = {
        {QStringLiteral("假期回顾"), &reviewCurrentBook},
        {QStringLiteral("打印这个假期…"), &printCurrentBook},
        {QStringLiteral("存成PDF…"), &saveCurrentBookAsPdf},
        {QStringLiteral("导出整本…"), &exportCurrentBook},
        {QStringLiteral("把这个假期发给老师或家长…"), &mailCurrentBook},
    };
    for (const auto& [text, run] : items) {
        QAction* action = menu->addAction(text);
        action->setObjectName(text);
        if (run == &reviewCurrentBook) {
            // Shown beside the item; the window's own shortcut does the work.
            action->setShortcut(reviewKeys());
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        QObject::connect(action, &QAction::triggered, parent,
                         [parent, services, run = run] { run(parent, services); });
    }
    addPrintStyleMenu(menu, services);
}

void addPrintShortcut(QWidget* window, const Services& services) {
    auto* shortcut = new QShortcut(QKeySequence::Print, window);
    QObject::connect(shortcut, &QShortcut::activated, window,
                     [window, services] { printCurrentBook(window, services); });
}

void addReviewShortcut(QWidget* window, const Services& services) {
    auto* shortcut = new QShortcut(reviewKeys(), window);
    QObject::connect(shortcut, &QShortcut::activated, window,
                     [window, services] { reviewCurrentBook(window, services); });
}

} // namespace wendlow
