#include "book_output.h"

namespace wendlow {

print::PrintedBook printedBook(const BookRecord& book, const std::vector<DiaryEntry>& entries) {
    print::PrintedBook printed{
        toUnicode(book.name), toUnicode(book.owner), toUnicode(book.note), book.days, {}};
    printed.entries.reserve(entries.size());
    for (const DiaryEntry& entry : entries) {
        printed.entries.push_back({toUnicode(entry.title), toUnicode(entry.date),
                                   toUnicode(entry.mood), toUnicode(entry.weather),
                                   toUnicode(entry.content)});
    }
    return printed;
}

} // namespace wendlow
