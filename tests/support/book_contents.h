#pragma once

#include "diary_store.h"

#include <optional>
#include <vector>

namespace wendlow::test {

// The keys of a book's entries in book order; empty when the file does not open.
inline std::vector<RecordKey> entryKeys(DiaryStore store, const Text& book) {
    const std::optional<EntryListing> listing = store.listEntries(book);
    return listing ? listing->keys : std::vector<RecordKey>{};
}

// The titles of a book's entries in book order, read from its file.
inline std::vector<Text> entryTitles(DiaryStore store, const Text& book) {
    const std::vector<RecordKey> keys = entryKeys(store, book);
    return store.readTitles(book, keys).value_or(std::vector<Text>{});
}

// The entry at a 0-based position in book order; nothing past the end or when the file does
// not open.
inline std::optional<DiaryEntry> entryAt(DiaryStore store, const Text& book, int position) {
    const std::vector<RecordKey> keys = entryKeys(store, book);
    if (position < 0 || position >= static_cast<int>(keys.size())) {
        return std::nullopt;
    }
    const KeyedEntry read = store.readEntry(book, keys[static_cast<size_t>(position)]);
    return read.outcome == EntryOutcome::Done ? std::optional(read.entry) : std::nullopt;
}

} // namespace wendlow::test
