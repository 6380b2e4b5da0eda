#pragma once

#include "book_registry.h"
#include "book_shelf.h"
#include "data_context.h"
#include "diary_store.h"

#include <QObject>

#include <optional>
#include <span>
#include <vector>

namespace wendlow {

// The current book, for as long as it is current: its registry record and position, what
// checking its file found, and the operations on its entries, each named by its key. Whoever
// shows the book listens to it instead of being told by hand: when another book becomes
// current, when the current one's record changes (a rename, a new owner), when entries come or
// go, and when one entry is rewritten.
class BookSession final : public QObject {
    Q_OBJECT
  public:
    explicit BookSession(DataContext data, QObject* parent = nullptr);

    // Makes the registry's book at `position` current, read anew from the registry; the same
    // position again reads its record again. False, and nothing changes, when the registry
    // cannot be read. A position beyond the registry's books is a book with empty values.
    bool open(int position);
    // Reads the current book's record again, after it was edited.
    bool reload() { return open(position_); }

    // Whether the current book may be deleted (see BookShelf::mayDeleteBook).
    BookShelf::Outcome mayDelete();
    // Deletes the current book (see BookShelf::deleteBook). When it is gone, says so with
    // `bookDeleted`, and the book to go on with becomes current as another book, whatever its
    // position.
    BookShelf::Deleted deleteCurrent();

    // 0 until a book was opened.
    int position() const { return position_; }
    const BookRecord& record() const { return record_; }
    const Text& name() const { return record_.name; }

    // Checks the book's file once while it is current (a damaged one is copied aside and never
    // written, see DiaryStore::checkBookFile); later calls give what was found.
    DiaryStore::FileCheck checkFile();
    bool fileChecked() const { return check_.has_value(); }
    // What was found when the file turned out damaged in this run; nothing otherwise.
    std::optional<DiaryStore::FileCheck> foundDamaged() const;

    // The number of entries, counted when first asked after the book or its entries changed;
    // 0 when the file cannot be opened.
    int entryCount();

    // See DiaryStore: the same operations, on the current book.
    std::optional<EntryListing> listEntries(int firstTitles = 0);
    std::optional<std::vector<Text>> readTitles(std::span<const RecordKey> keys);
    KeyedEntry readEntry(RecordKey key);
    std::optional<std::vector<RecordKey>> findEntries(const Text& query);
    std::optional<std::vector<DiaryEntry>> readAllEntries();
    bool appendEntry(const DiaryEntry& entry);
    EntryOutcome replaceEntry(RecordKey key, const DiaryEntry& entry);
    EntryOutcome deleteEntry(RecordKey key);

  signals:
    // Another book is current now.
    void bookChanged();
    // The current book was deleted; `bookChanged` follows, for the book that is current then.
    void bookDeleted(const wendlow::BookRecord& deleted);
    // The current book's record changed (its name, owner, days, note or password); `before` is
    // what it was.
    void recordChanged(const wendlow::BookRecord& before);
    // Entries were added or removed.
    void entriesChanged();
    // The entry of that key was rewritten.
    void entryChanged(wendlow::RecordKey key);

  private:
    DiaryStore store() const { return DiaryStore(data_); }
    // What was known of the file no longer holds (another book, or its folder renamed).
    void forgetFile();
    void noteGone(EntryOutcome outcome);

    DataContext data_;
    bool opened_ = false;
    int position_ = 0;
    BookRecord record_;
    std::optional<int> count_;
    std::optional<DiaryStore::FileCheck> check_;
};

} // namespace wendlow
