#pragma once

#include "data_context.h"
#include "entry_schema.h"
#include "record_fields.h"
#include "table_session.h"

#include <QDate>

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace wendlow {

// What became of an operation on one entry named by its key.
enum class EntryOutcome {
    Done,
    Gone,        // the book no longer holds that entry
    Unavailable, // the book's file cannot be opened
    Failed,      // the work could not be written
    Damaged,     // the book's file was found damaged: nothing is written into it
};

struct KeyedEntry {
    EntryOutcome outcome = EntryOutcome::Unavailable;
    DiaryEntry entry; // when Done
};

// The entries of a book as a list needs them before it shows more than its first lines: their
// keys in book order, the day each one was written on where its date can be read, and the
// titles of the first entries.
struct EntryListing {
    struct Day {
        RecordKey key;
        QDate day;
    };
    std::vector<RecordKey> keys;
    std::vector<Day> days;         // in book order; entries whose date names no day are left out
    std::vector<Text> firstTitles; // of the first keys, as many as were asked for
};

// Each book keeps its entries in `<book name>/Diary.edb`. Every operation opens the file, works
// and closes it before returning. A book name that is not safe as a folder name is never turned
// into a path: such a book reads as empty and takes no entries.
class DiaryStore {
  public:
    explicit DiaryStore(DataContext context) : context_(std::move(context)) {}

    // Creates the book's folder and entry file. An entry file that is already there is kept with
    // its entries; only what is missing is created. False when the files are not there after, or
    // the entry file does not open with its key.
    bool createBookFiles(const Text& bookName);

    // How a book's folder is used, for a new book of that name.
    enum class FolderUse {
        Free,     // there is no such folder
        Leftover, // only what an interrupted creation leaves: an entry file with no entries,
                  // temporary files, or nothing at all
        Taken,    // it holds entries, or anything else
    };
    FolderUse folderUse(const Text& bookName) const;
    // Removes a book folder that holds no entries (Free or Leftover), to undo a creation that
    // did not complete. A folder that is Taken is never touched.
    void removeUnusedBookFolder(const Text& bookName);

    // What checking a book's entry file found.
    struct FileCheck {
        enum class Outcome {
            Sound,    // it opens with its key and every page is sound
            Made,     // it was missing and has been made, empty
            Damaged,  // it is damaged or not ours; a copy is kept at `keptCopy` (empty when even
                      // the copy failed), and nothing is written into it in this run
            Busy,     // another program holds it
            Unusable, // it can be neither opened nor made (an unsafe name, a full disk)
        };
        Outcome outcome = Outcome::Unusable;
        QString file;
        QString keptCopy;
    };
    // Checks the book's entry file as the book is opened. A file checked before in this run is
    // not read again; a damaged one is reported again with the copy made the first time. With a
    // data context that keeps no findings, every call checks anew.
    FileCheck checkBookFile(const Text& bookName);
    // What was found when the book's file turned out damaged in this run, without reading it
    // again; nothing when it was not found damaged.
    std::optional<FileCheck> foundDamaged(const Text& bookName) const;

    // True only when the entry and all its fields were written and made durable; otherwise
    // nothing of it stays in the file. Refused for a file found damaged.
    bool appendEntry(const Text& bookName, const DiaryEntry& entry);
    // 0 when the file cannot be opened.
    int countEntries(const Text& bookName);
    // Every entry of the book in book order, read in one pass (for printing and exporting a
    // whole book). Nothing when the file cannot be opened.
    std::optional<std::vector<DiaryEntry>> readAllEntries(const Text& bookName);

    // An entry is also named by its key, which stays with it while others come and go: a list
    // that keys its lines acts on exactly the entry a line shows, or learns that it is gone.
    std::optional<EntryListing> listEntries(const Text& bookName, int firstTitles = 0);
    // The titles of these entries, in the order given; an empty title for an entry that is gone.
    // Nothing when the file cannot be opened.
    std::optional<std::vector<Text>> readTitles(const Text& bookName,
                                                std::span<const RecordKey> keys);
    KeyedEntry readEntry(const Text& bookName, RecordKey key);
    // Refused (Damaged) for a file found damaged, as is a replace.
    EntryOutcome deleteEntry(const Text& bookName, RecordKey key);
    // Rewrites the entry at its place in the book, its texts cut as an append cuts them.
    EntryOutcome replaceEntry(const Text& bookName, RecordKey key, const DiaryEntry& entry);
    // The keys, in book order, of the entries with `query` in a searched field (title, date, mood,
    // weather and content), compared as text (never from the middle of a character) with Latin
    // letters in either case; a query that is a day ("12月5日", "2026-12-05") also finds the
    // entries of that day however their dates are written. Every entry for an empty query.
    // Nothing when the file cannot be opened.
    std::optional<std::vector<RecordKey>> findEntries(const Text& bookName, const Text& query);

    enum class RenameResult { Renamed, NoFolder, TargetExists, Failed };
    // Gives a book's folder a new name, so that its entries follow the book. Refused when a
    // folder of the new name exists or either name is unsafe; NoFolder when there is nothing
    // to move.
    RenameResult renameBookFolder(const Text& from, const Text& to);

    // Where the book's entry file lives; empty for an unsafe name.
    QString entryFilePath(const Text& bookName) const;

  private:
    // The year of today, for entries whose dates name none; 0 without a clock.
    int thisYear() const;
    // Opens the existing file and reads every page; records what it found.
    FileCheck inspect(const QString& file);
    // Whether the file may be written: not found damaged in this run. A file that was not
    // checked yet is checked first.
    bool mayWrite(const QString& file);
    // Opens the book's file at the entry of `key` for `change`, which commits or not; why not
    // when the file may not be written, does not open or no longer holds that entry.
    EntryOutcome changeEntry(const Text& bookName, RecordKey key,
                             const std::function<EntryOutcome(TableSession<EntryField>&)>& change);

    DataContext context_;
};

} // namespace wendlow
