#pragma once

#include "data_context.h"
#include "entry_schema.h"
#include "record_fields.h"

#include <map>
#include <optional>

namespace wendlow {

// The entries being written but not yet saved, so that a crash, a kill or a logout loses none
// of them. They live in one file, DATEINI/Draft.dat, each under the book it was written in; the
// file is replaced whole at every change and removed when it holds none.
class EntryDrafts {
  public:
    // Far more than the drafts of every book together ever are; a larger file is not ours and
    // is not read, and drafts that would make one are not written.
    static constexpr qsizetype kMaxFileBytes = qsizetype{64} * 1024 * 1024;

    struct Draft {
        DiaryEntry entry;
        // The entry of the book it was opened from the list as, so that saving it still offers
        // to replace that entry after a restart.
        std::optional<RecordKey> openedFrom;
        friend bool operator==(const Draft&, const Draft&) = default;
    };

    explicit EntryDrafts(const DataContext& context);

    // The draft written in that book; nothing when there is none (or the file is unreadable).
    std::optional<Draft> find(const Text& book) const;
    std::optional<DiaryEntry> draftFor(const Text& book) const;
    // Keeps the entry as that book's draft, in place of an earlier one. False when it could not
    // be written (the earlier file is then as it was). A draft file that is not a plain file (a
    // link, a pipe) or is too large is not read: it counts as no drafts and is replaced.
    bool keep(const Text& book, const DiaryEntry& entry,
              std::optional<RecordKey> openedFrom = std::nullopt);
    // That book has no draft any more.
    bool drop(const Text& book);
    // The book was renamed: its draft goes with it.
    bool rename(const Text& from, const Text& to);

    QString filePath() const { return file_; }

    // The file's bytes for these drafts, and the drafts in such bytes (nothing when they are
    // not a draft file).
    static Text format(const std::map<Text, Draft>& drafts);
    static std::optional<std::map<Text, Draft>> parse(const Text& bytes);

  private:
    std::map<Text, Draft> readAll() const;
    bool writeAll(const std::map<Text, Draft>& drafts);

    QString file_;
};

} // namespace wendlow
