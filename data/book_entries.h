#pragma once

#include "data_context.h"
#include "diary_entry.h"

#include <optional>
#include <vector>

namespace wendlow {

// Every entry of a book in book order, read in one pass over its entry file (for printing and
// exporting a whole book). Nothing when the file cannot be opened.
std::optional<std::vector<DiaryEntry>> readBookEntries(const DataContext& context,
                                                       const Text& bookName);

} // namespace wendlow
