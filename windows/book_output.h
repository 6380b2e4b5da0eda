#pragma once

#include "book_pages.h"
#include "book_registry.h"
#include "diary_entry.h"

#include <vector>

namespace wendlow {

// A book as it is printed: its texts turned from GBK into Unicode.
print::PrintedBook printedBook(const BookRecord& book, const std::vector<DiaryEntry>& entries);

} // namespace wendlow
