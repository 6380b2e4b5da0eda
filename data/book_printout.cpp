#include "book_printout.h"

#include "entry_day.h"

namespace wendlow {

namespace {

// "2026年1月15日 星期四 天气：晴 心情：开心": the day with its weekday when the entry's date names
// one, else the date as written; weather and mood when there are any.
QString schoolLine(const DiaryEntry& entry, const std::optional<QDate>& day) {
    static const char* const kWeekdays[] = {"星期一", "星期二", "星期三", "星期四",
                                            "星期五", "星期六", "星期日"};
    QStringList parts;
    if (day) {
        parts << QStringLiteral("%1年%2月%3日").arg(day->year()).arg(day->month()).arg(day->day())
              << QString::fromUtf8(kWeekdays[day->dayOfWeek() - 1]);
    } else if (const QString written = toUnicode(entry.date).simplified(); !written.isEmpty()) {
        parts << written;
    }
    if (const QString weather = toUnicode(entry.weather).simplified(); !weather.isEmpty()) {
        parts << QStringLiteral("天气：") + weather;
    }
    if (const QString mood = toUnicode(entry.mood).simplified(); !mood.isEmpty()) {
        parts << QStringLiteral("心情：") + mood;
    }
    return parts.join(QLatin1Char(' '));
}

print::PrintedEntry printedEntry(const DiaryEntry& entry) {
    print::PrintedEntry printed;
    for (const EntryFieldSpec& row : entrySchema()) {
        const QString value = toUnicode(entry.*row.text);
        switch (row.whenRead) {
        case WhenRead::Heading:
            printed.title = value;
            break;
        case WhenRead::Detail:
            printed.details.push_back({QString::fromUtf8(row.readLabel), value});
            break;
        case WhenRead::Body:
            printed.text = value;
            break;
        }
    }
    printed.date = toUnicode(entry.date);
    return printed;
}

} // namespace

print::PrintedBook printedBook(const BookRecord& book, const std::vector<DiaryEntry>& entries) {
    print::PrintedBook printed{
        toUnicode(book.name), toUnicode(book.owner), toUnicode(book.note), book.days, {}};
    printed.entries.reserve(entries.size());
    // Days written without their year take it from the entries around them.
    std::vector<std::optional<WrittenDay>> written;
    written.reserve(entries.size());
    for (const DiaryEntry& entry : entries) {
        written.push_back(writtenDay(entry.date));
    }
    const std::vector<std::optional<QDate>> days = entryDays(written, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        print::PrintedEntry entry = printedEntry(entries[i]);
        entry.schoolLine = schoolLine(entries[i], days[i]);
        printed.entries.push_back(std::move(entry));
    }
    return printed;
}

} // namespace wendlow
