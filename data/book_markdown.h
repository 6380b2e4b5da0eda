#pragma once

#include "book_registry.h"
#include "entry_schema.h"

#include <QString>

#include <vector>

namespace wendlow {

// A whole book as UTF-8 Markdown, for reading anywhere and as a backup any editor opens: the
// book's name as the top heading with its note, owner, holiday days and number of entries,
// then per entry, in book order, a heading with its title, a line with its date, mood and
// weather (the fields the entry schema reads as heading and details), and its text with the line
// breaks kept (CR LF becomes LF). Whatever would change the document's structure (a title or line
// starting with "#", a list marker, a fence...) is escaped, so every entry stays under its own
// heading.
QByteArray bookMarkdown(const BookRecord& book, const std::vector<DiaryEntry>& entries);

// Writes bookMarkdown() to `path`; the old file is replaced only by a complete new one.
bool writeBookMarkdown(const QString& path, const BookRecord& book,
                       const std::vector<DiaryEntry>& entries);

} // namespace wendlow
