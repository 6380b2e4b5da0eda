#include "book_entries.h"

#include "diary_store.h"
#include "table_session.h"

namespace wendlow {

std::optional<std::vector<DiaryEntry>> readBookEntries(const DataContext& context,
                                                       const Text& bookName) {
    TableSession<EntryField> table(context.fatal, DiaryStore(context).entryFilePath(bookName));
    if (!table) {
        return std::nullopt;
    }
    const int records = table.count();
    std::vector<DiaryEntry> entries;
    entries.reserve(static_cast<size_t>(records));
    for (int i = 0; i < records; ++i) {
        entries.push_back({table.readText(EntryField::Title), table.readText(EntryField::Date),
                           table.readText(EntryField::Mood), table.readText(EntryField::Weather),
                           table.readText(EntryField::Content)});
        table.next();
    }
    return entries;
}

} // namespace wendlow
