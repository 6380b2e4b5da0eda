#pragma once

#include "entry_schema.h"

#include <QString>

#include <optional>
#include <vector>

namespace wendlow {

// An entry as a GBK text file: the header lines (title, date, mood and weather, each followed by
// CR LF), then 36 hyphens, then the content to the end of the file. No texts are cut. Which
// field goes where is the entry schema's InEntryFile.
Text formatEntryFile(const DiaryEntry& entry);

// The entry in a file's bytes. The text ends before the first zero byte. The first lines of the
// part before the first separator are the header lines (title, date, mood and weather); the part
// after it, up to a further separator, is the content; a file that ends with its first separator
// has an empty content, as an entry without content is written. Nothing when the file lacks that
// structure: no separator, or fewer lines than header fields.
std::optional<DiaryEntry> parseEntryFile(const Text& bytes);

// Writes the entry's file to `path` as chosen. The old file is replaced only once the new one is
// complete, so a failed export never leaves half a file behind. False when it was not written.
bool writeEntryFile(const QString& path, const DiaryEntry& entry);

// The largest entry file that is read. An entry is text a pupil typed; a file far beyond that is
// not one, and reading it whole would hold up the window and take much memory.
constexpr qsizetype kMaxEntryFileBytes = qsizetype{2} * 1024 * 1024;

// The entry in the file at `path`; nothing when it cannot be read, is not a plain file, is
// larger than kMaxEntryFileBytes, or is not an entry file.
std::optional<DiaryEntry> readEntryFile(const QString& path);

// The pieces of `text` split at every `separator` found at a character boundary, stepping over
// whole characters as nextCharacter does. Each match ends one piece; the rest after the last
// match is a piece only when it is not empty.
std::vector<Text> splitAtCharacters(const Text& text, const Text& separator);

} // namespace wendlow
