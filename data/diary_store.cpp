#include "diary_store.h"

#include "book_names.h"
#include "entry_day.h"
#include "kept_aside.h"
#include "table_session.h"
#include "text_finder.h"
#include "whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace wendlow {

namespace {

using EntryTable = TableSession<EntryField>;

// Writes the entry's texts into the current record, field by field, stopping at the first
// refused write.
bool writeEntry(EntryTable& table, const DiaryEntry& entry) {
    bool ok = true;
    for (const EntryFieldSpec& row : entrySchema()) {
        ok = ok && table.writeText(row.field, entry.*row.text);
    }
    return ok;
}

// The day of every entry, by position; a day written without its year is placed by its
// neighbours, or in `thisYear` when no entry names a year.
std::vector<std::optional<QDate>> readEntryDays(EntryTable& table, int thisYear) {
    std::vector<std::optional<WrittenDay>> written(static_cast<size_t>(table.count()));
    table.scanText(EntryField::Date, [&written](int position, QByteArrayView date) {
        if (static_cast<size_t>(position) < written.size()) {
            written[static_cast<size_t>(position)] = writtenDay(date);
        }
    });
    return entryDays(written, thisYear);
}

DiaryEntry readCurrentEntry(EntryTable& table) {
    DiaryEntry entry;
    for (const EntryFieldSpec& row : entrySchema()) {
        entry.*row.text = table.readText(row.field);
    }
    return entry;
}

} // namespace

int DiaryStore::thisYear() const {
    return context_.clock ? context_.clock->now().date().year() : 0;
}

QString DiaryStore::entryFilePath(const Text& bookName) const {
    if (!isSafeBookName(bookName)) {
        return {};
    }
    return context_.path(bookFolderName(bookName) + QStringLiteral("/Diary.edb"));
}

DiaryStore::RenameResult DiaryStore::renameBookFolder(const Text& from, const Text& to) {
    if (!isSafeBookName(from) || !isSafeBookName(to)) {
        return RenameResult::Failed;
    }
    const QString source = context_.path(bookFolderName(from));
    const QString target = context_.path(bookFolderName(to));
    if (QFileInfo::exists(target)) {
        return RenameResult::TargetExists;
    }
    if (!QFileInfo(source).isDir()) {
        return RenameResult::NoFolder;
    }
    if (!QDir().rename(source, target)) {
        return RenameResult::Failed;
    }
    syncDirectory(context_.programDir);
    if (context_.checks) {
        context_.checks->moved(entryFilePath(from), entryFilePath(to));
    }
    return RenameResult::Renamed;
}

bool DiaryStore::createBookFiles(const Text& bookName) {
    const QString file = entryFilePath(bookName);
    if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).absolutePath())) {
        return false;
    }
    if (!QFileInfo::exists(file) && !createTableFile(entryTable(), file)) {
        return false;
    }
    // The file is there; it must also open with its key, or the book would refuse every save.
    return bool(EntryTable(context_.fatal, file));
}

DiaryStore::FolderUse DiaryStore::folderUse(const Text& bookName) const {
    const QString file = entryFilePath(bookName);
    if (file.isEmpty()) {
        return FolderUse::Taken;
    }
    const QFileInfo folder(QFileInfo(file).absolutePath());
    if (!folder.exists()) {
        return FolderUse::Free;
    }
    if (!folder.isDir()) {
        return FolderUse::Taken;
    }
    const QString entryFile = QFileInfo(file).fileName();
    const QString journal = entryFile + QStringLiteral("-journal");
    const QStringList names =
        QDir(folder.absoluteFilePath())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (name != entryFile && name != journal && !isLeftoverTemporary(name)) {
            return FolderUse::Taken;
        }
    }
    if (!names.contains(entryFile)) {
        return FolderUse::Leftover;
    }
    // An entry file is a leftover only when it is ours, whole, and holds no entries.
    EntryTable table(nullptr, file);
    return table && table.count() == 0 ? FolderUse::Leftover : FolderUse::Taken;
}

void DiaryStore::removeUnusedBookFolder(const Text& bookName) {
    if (folderUse(bookName) != FolderUse::Leftover) {
        return;
    }
    const QString file = entryFilePath(bookName);
    const QString folder = QFileInfo(file).absolutePath();
    removeLeftoverTemporaries(folder);
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
    if (QDir().rmdir(folder)) {
        syncDirectory(context_.programDir);
    }
}

DiaryStore::FileCheck DiaryStore::checkBookFile(const Text& bookName) {
    using Outcome = FileCheck::Outcome;
    const QString file = entryFilePath(bookName);
    if (file.isEmpty()) {
        return {Outcome::Unusable, file, {}};
    }
    BookChecks* const checks = context_.checks.get();
    if (checks && checks->checked(file)) {
        return checks->damaged(file) ? FileCheck{Outcome::Damaged, file, checks->keptCopy(file)}
                                     : FileCheck{Outcome::Sound, file, {}};
    }
    if (!QFileInfo::exists(file)) {
        // Nothing to lose: a registered book without its file gets an empty one, so that it
        // takes entries again.
        if (!createBookFiles(bookName)) {
            return {Outcome::Unusable, file, {}};
        }
        if (checks) {
            checks->recordSound(file);
        }
        return {Outcome::Made, file, {}};
    }
    return inspect(file);
}

DiaryStore::FileCheck DiaryStore::inspect(const QString& file) {
    using Outcome = FileCheck::Outcome;
    bool sound = false;
    {
        EntryTable table(context_.fatal, file);
        if (!table && table.openStatus() == OpenStatus::Busy) {
            return {Outcome::Busy, file, {}};
        }
        sound = table && table.isIntact();
    }
    BookChecks* const checks = context_.checks.get();
    if (sound) {
        if (checks) {
            checks->recordSound(file);
        }
        return {Outcome::Sound, file, {}};
    }
    // Kept as it is, with a copy beside it for whoever can mend it.
    FileCheck check{Outcome::Damaged, file, {}};
    const QString copy = freeAsideName(file, context_.clock);
    if (QFile::copy(file, copy)) {
        check.keptCopy = copy;
        syncDirectory(QFileInfo(file).absolutePath());
    }
    if (checks) {
        checks->recordDamaged(file, check.keptCopy);
    }
    return check;
}

std::optional<DiaryStore::FileCheck> DiaryStore::foundDamaged(const Text& bookName) const {
    const QString file = entryFilePath(bookName);
    const BookChecks* const checks = context_.checks.get();
    if (file.isEmpty() || !checks || !checks->damaged(file)) {
        return std::nullopt;
    }
    return FileCheck{FileCheck::Outcome::Damaged, file, checks->keptCopy(file)};
}

bool DiaryStore::mayWrite(const QString& file) {
    BookChecks* const checks = context_.checks.get();
    if (!checks) {
        return true;
    }
    // A file not checked yet in this run is checked before its first write.
    if (!checks->checked(file) && QFileInfo::exists(file)) {
        inspect(file);
    }
    return !checks->damaged(file);
}

bool DiaryStore::appendEntry(const Text& bookName, const DiaryEntry& entry) {
    const QString file = entryFilePath(bookName);
    if (!mayWrite(file)) {
        return false;
    }
    EntryTable table(context_.fatal, file);
    if (!table) {
        return false;
    }
    // An entry is kept whole or not at all: a failed save leaves no part of it in the book,
    // so trying again does not leave a torn copy behind.
    const bool ok = table.addBlankRecord() && writeEntry(table, entry);
    return ok && table.commit();
}

int DiaryStore::countEntries(const Text& bookName) {
    return countRecords<EntryField>(context_.fatal, entryFilePath(bookName));
}

std::optional<std::vector<DiaryEntry>> DiaryStore::readAllEntries(const Text& bookName) {
    EntryTable table(context_.fatal, entryFilePath(bookName));
    if (!table) {
        return std::nullopt;
    }
    const int records = table.count();
    std::vector<DiaryEntry> entries;
    entries.reserve(static_cast<size_t>(records));
    for (int i = 0; i < records; ++i) {
        entries.push_back(readCurrentEntry(table));
        table.next();
    }
    return entries;
}

std::optional<EntryListing> DiaryStore::listEntries(const Text& bookName, int firstTitles) {
    EntryTable table(context_.fatal, entryFilePath(bookName));
    if (!table) {
        return std::nullopt;
    }
    EntryListing listing;
    listing.keys = table.keys();
    const std::vector<std::optional<QDate>> days = readEntryDays(table, thisYear());
    for (size_t i = 0; i < days.size() && i < listing.keys.size(); ++i) {
        if (days[i]) {
            listing.days.push_back({listing.keys[i], *days[i]});
        }
    }
    const auto titles =
        std::min(listing.keys.size(), static_cast<size_t>(std::max(0, firstTitles)));
    listing.firstTitles.reserve(titles);
    for (size_t i = 0; i < titles; ++i) {
        listing.firstTitles.push_back(table.readText(EntryField::Title));
        table.next();
    }
    return listing;
}

std::optional<std::vector<Text>> DiaryStore::readTitles(const Text& bookName,
                                                        std::span<const RecordKey> keys) {
    EntryTable table(context_.fatal, entryFilePath(bookName));
    if (!table) {
        return std::nullopt;
    }
    std::vector<Text> titles;
    titles.reserve(keys.size());
    for (const RecordKey key : keys) {
        titles.push_back(table.seekKey(key) ? table.readText(EntryField::Title) : Text());
    }
    return titles;
}

KeyedEntry DiaryStore::readEntry(const Text& bookName, RecordKey key) {
    EntryTable table(context_.fatal, entryFilePath(bookName));
    if (!table) {
        return {EntryOutcome::Unavailable, {}};
    }
    if (!table.seekKey(key)) {
        return {EntryOutcome::Gone, {}};
    }
    return {EntryOutcome::Done, readCurrentEntry(table)};
}

EntryOutcome
DiaryStore::changeEntry(const Text& bookName, RecordKey key,
                        const std::function<EntryOutcome(TableSession<EntryField>&)>& change) {
    const QString file = entryFilePath(bookName);
    if (!mayWrite(file)) {
        return EntryOutcome::Damaged;
    }
    EntryTable table(context_.fatal, file);
    if (!table) {
        return EntryOutcome::Unavailable;
    }
    if (!table.seekKey(key)) {
        return EntryOutcome::Gone;
    }
    return change(table);
}

EntryOutcome DiaryStore::deleteEntry(const Text& bookName, RecordKey key) {
    return changeEntry(bookName, key, [](EntryTable& table) {
        const bool ok = table.deleteCurrent() && table.purge();
        return table.commit() && ok ? EntryOutcome::Done : EntryOutcome::Failed;
    });
}

EntryOutcome DiaryStore::replaceEntry(const Text& bookName, RecordKey key,
                                      const DiaryEntry& entry) {
    return changeEntry(bookName, key, [&entry](EntryTable& table) {
        // All five texts or none: a refused write leaves the entry as it was.
        if (!writeEntry(table, entry)) {
            return EntryOutcome::Failed;
        }
        return table.commit() ? EntryOutcome::Done : EntryOutcome::Failed;
    });
}

std::optional<std::vector<RecordKey>> DiaryStore::findEntries(const Text& bookName,
                                                              const Text& query) {
    EntryTable table(context_.fatal, entryFilePath(bookName));
    if (!table) {
        return std::nullopt;
    }
    std::vector<RecordKey> keys = table.keys();
    const TextFinder finder(query);
    if (finder.isEmpty()) {
        return keys;
    }
    // One pass over each searched field, in file order.
    std::vector<bool> found(keys.size(), false);
    const auto look = [&finder, &found](int position, QByteArrayView text) {
        if (!found[static_cast<size_t>(position)] && finder.foundIn(text)) {
            found[static_cast<size_t>(position)] = true;
        }
    };
    for (const EntryFieldSpec& row : entrySchema()) {
        if (row.search == Search::Searched && !table.scanText(row.field, look)) {
            return std::nullopt;
        }
    }
    // A search for a day finds the entries of that day however their dates are written.
    if (const std::optional<WrittenDay> wanted = wholeWrittenDay(query)) {
        const std::vector<std::optional<QDate>> days = readEntryDays(table, thisYear());
        for (size_t i = 0; i < days.size() && i < found.size(); ++i) {
            found[i] = found[i] || (days[i] && days[i]->month() == wanted->month &&
                                    days[i]->day() == wanted->day &&
                                    (wanted->year == 0 || days[i]->year() == wanted->year));
        }
    }
    std::vector<RecordKey> matching;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (found[i]) {
            matching.push_back(keys[i]);
        }
    }
    return matching;
}

} // namespace wendlow
