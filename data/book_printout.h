#pragma once

#include "book_registry.h"
#include "entry_schema.h"
#include "printed_book.h"

#include <vector>

namespace wendlow {

// A book as it is printed: its texts turned from GBK into Unicode, each entry's fields placed
// as the entry schema reads them (heading, details, text).
print::PrintedBook printedBook(const BookRecord& book, const std::vector<DiaryEntry>& entries);

} // namespace wendlow
