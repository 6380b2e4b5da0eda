#include "book_printout.h"

namespace wendlow {

namespace {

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
    for (const DiaryEntry& entry : entries) {
        printed.entries.push_back(printedEntry(entry));
    }
    return printed;
}

} // namespace wendlow
