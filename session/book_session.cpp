#include "book_session.h"

#include <utility>

namespace wendlow {

BookSession::BookSession(DataContext data, QObject* parent)
    : QObject(parent), data_(std::move(data)) {}

bool BookSession::open(int position) {
    std::optional<BookRecord> read = BookRegistry(data_).readBook(position);
    if (!read) {
        return false;
    }
    const bool sameBook = opened_ && position == position_;
    if (sameBook && *read == record_) {
        return true;
    }
    const BookRecord before = std::exchange(record_, std::move(*read));
    position_ = position;
    opened_ = true;
    if (!sameBook) {
        forgetFile();
        emit bookChanged();
        return true;
    }
    if (before.name != record_.name) {
        forgetFile();
    }
    emit recordChanged(before);
    return true;
}

BookShelf::Outcome BookSession::mayDelete() {
    return BookShelf(data_).mayDeleteBook(position_, name());
}

BookShelf::Deleted BookSession::deleteCurrent() {
    BookShelf::Deleted deleted = BookShelf(data_).deleteBook(position_, name());
    if (deleted.outcome != BookShelf::Outcome::Done) {
        return deleted;
    }
    const BookRecord gone = record_;
    // The position now names another book, maybe at the same place.
    opened_ = false;
    emit bookDeleted(gone);
    if (!open(deleted.nextPosition)) {
        // Nothing of the deleted book stays current; the next set-up opens a book again.
        record_ = BookRecord();
        position_ = 0;
        forgetFile();
        emit bookChanged();
    }
    return deleted;
}

void BookSession::forgetFile() {
    count_.reset();
    check_.reset();
}

void BookSession::noteGone(EntryOutcome outcome) {
    // An entry gone means another program changed the book: what was counted no longer holds.
    if (outcome == EntryOutcome::Gone) {
        count_.reset();
    }
}

DiaryStore::FileCheck BookSession::checkFile() {
    if (!check_) {
        check_ = store().checkBookFile(name());
    }
    return *check_;
}

std::optional<DiaryStore::FileCheck> BookSession::foundDamaged() const {
    return store().foundDamaged(name());
}

int BookSession::entryCount() {
    if (!count_) {
        count_ = store().countEntries(name());
    }
    return *count_;
}

std::optional<EntryListing> BookSession::listEntries(int firstTitles) {
    std::optional<EntryListing> listing = store().listEntries(name(), firstTitles);
    count_ = listing ? static_cast<int>(listing->keys.size()) : 0;
    return listing;
}

std::optional<std::vector<Text>> BookSession::readTitles(std::span<const RecordKey> keys) {
    return store().readTitles(name(), keys);
}

KeyedEntry BookSession::readEntry(RecordKey key) {
    KeyedEntry read = store().readEntry(name(), key);
    noteGone(read.outcome);
    return read;
}

std::optional<std::vector<RecordKey>> BookSession::findEntries(const Text& query) {
    return store().findEntries(name(), query);
}

std::optional<std::vector<DiaryEntry>> BookSession::readAllEntries() {
    return store().readAllEntries(name());
}

bool BookSession::appendEntry(const DiaryEntry& entry) {
    if (!store().appendEntry(name(), entry)) {
        // Nothing changed here; a file that cannot be opened now says nothing of its count.
        return false;
    }
    // Counted anew when next asked: another program may have written into the book meanwhile.
    count_.reset();
    emit entriesChanged();
    return true;
}

EntryOutcome BookSession::replaceEntry(RecordKey key, const DiaryEntry& entry) {
    const EntryOutcome outcome = store().replaceEntry(name(), key, entry);
    noteGone(outcome);
    if (outcome == EntryOutcome::Done) {
        emit entryChanged(key);
    }
    return outcome;
}

EntryOutcome BookSession::deleteEntry(RecordKey key) {
    const EntryOutcome outcome = store().deleteEntry(name(), key);
    noteGone(outcome);
    if (outcome == EntryOutcome::Done) {
        count_.reset();
        emit entriesChanged();
    }
    return outcome;
}

} // namespace wendlow
