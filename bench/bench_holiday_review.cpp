// The holiday review of a book of 10,000 entries of about 1 KB each, their days spread over a
// holiday of a year (every day laid out) and their moods and weathers varied: from asking for
// the window to the window drawn, and its parts: reading every entry, working the review out,
// painting the sheet, and the sheet as PDF and PNG.

#include "application.h"
#include "bench_support.h"
#include "book_registry.h"
#include "diary_store.h"
#include "holiday_review.h"
#include "review_sheet.h"
#include "toolkit_seams.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

using namespace wendlow;

namespace {

constexpr int kEntries = 10000;
constexpr int kHolidayDays = HolidayReview::kMostDays;

// A fixed day in the holiday's middle, so that it has days written, missed and to come.
class MidHolidayClock final : public Clock {
  public:
    QDateTime now() const override { return QDateTime(QDate(2010, 8, 1), QTime(10, 0)); }
};

// The n-th entry: the sample entry, on one of the holiday's days, with one of a few moods and
// weathers as pupils write them.
DiaryEntry reviewEntry(int n) {
    static const char* const moods[] = {"开心", "超级开心", "有点难过", "好累", "还行", "无聊"};
    static const char* const weathers[] = {"晴", "多云转晴", "小雨", "大雪", "阴", "很热"};
    DiaryEntry e = bench::sampleEntry(n);
    // Every ninth day is missed.
    int offset = (n * 7) % 170;
    if (offset % 9 == 4) {
        ++offset;
    }
    const QDate day = QDate(2010, 2, 14).addDays(offset);
    e.date = gbk(QStringLiteral("%1年%2月%3日9时5分")
                     .arg(day.year())
                     .arg(day.month())
                     .arg(day.day())
                     .toUtf8()
                     .constData());
    e.mood = gbk(moods[n % 6]);
    e.weather = gbk(weathers[(n / 3) % 6]);
    return e;
}

bool fillBook(const QString& file) {
    TableSession<EntryField> table(nullptr, file);
    bool ok = bool(table);
    for (int i = 0; ok && i < kEntries; ++i) {
        const DiaryEntry e = reviewEntry(i);
        ok = table.addBlankRecord();
        for (const EntryFieldSpec& row : entrySchema()) {
            ok = ok && table.writeText(row.field, e.*row.text);
        }
    }
    return table.commit() && ok;
}

} // namespace

int main(int argc, char** argv) {
    bench::startLikeTheProgram();
    QApplication qtApp(argc, argv);
    qtApp.setQuitOnLastWindowClosed(false);
    QTemporaryDir dir;
    const DataContext context{dir.path(), nullptr, nullptr};

    // Unscripted: every box is answered OK and every dialog cancelled.
    test::ScriptedMessageBoxes boxes;
    test::ScriptedDialogs dialogs;
    MidHolidayClock clock;
    test::RecordingLauncher launcher;
    Mp3Player player;
    Application program(dir.path(), {boxes, dialogs, clock, launcher, player}, nullptr);
    if (!program.start()) {
        std::printf("the program did not start\n");
        return 1;
    }
    BookRecord book = defaultBook();
    book.days = kHolidayDays;
    DiaryStore store(context);
    if (BookRegistry(context).updateBook(0, book) != RegistryResult::Ok ||
        !fillBook(store.entryFilePath(book.name)) || !program.book().reload()) {
        std::printf("cannot fill the book\n");
        return 1;
    }
    std::printf("book of %d entries, a holiday of %d days\n", store.countEntries(book.name),
                kHolidayDays);

    std::vector<DiaryEntry> entries;
    bench::measure("readAllEntries", 10, [&] { entries = *store.readAllEntries(book.name); });
    HolidayReview review;
    bench::measure("reviewHoliday", 10,
                   [&] { review = reviewHoliday(entries, kHolidayDays, clock.now().date()); });
    std::printf("%d days written, longest run %d days, %lld characters\n", review.daysWritten,
                review.longestRun, static_cast<long long>(review.characters));
    ReviewSheet sheet(review, toUnicode(book.name));
    sheet.dailyGoal = 300;
    // `bench_holiday_review SHEET.png` keeps the sheet for a look.
    if (argc > 1) {
        QFile png(QString::fromLocal8Bit(argv[1]));
        if (!png.open(QIODevice::WriteOnly) || png.write(reviewPng(sheet)) < 0) {
            std::printf("cannot write %s\n", argv[1]);
        }
    }
    QImage image(ReviewSheet::kSize.toSize(), QImage::Format_RGB32);
    bench::measure("the sheet painted", 20, [&] {
        QPainter painter(&image);
        sheet.paint(painter);
    });
    bench::measure("reviewPdf", 5, [&] { (void)reviewPdf(sheet); });
    bench::measure("reviewPng", 5, [&] { (void)reviewPng(sheet); });

    // As the pupil asks for it: the window is made, reads and reviews the book, shows and paints.
    std::vector<double> ms;
    for (int run = 0; run < 10; ++run) {
        QElapsedTimer timer;
        timer.start();
        program.openWindow(WindowKind::HolidayReview, WindowMode::NonModal);
        FixedWindow* window = program.window(WindowKind::HolidayReview);
        window->repaint();
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %9.3f ms   max %9.3f ms   (%zu runs)\n",
                "review asked for, up to the window drawn", ms[ms.size() / 2], ms.back(),
                ms.size());
    return 0;
}
