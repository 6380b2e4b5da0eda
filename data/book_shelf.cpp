#include "book_shelf.h"

#include "book_names.h"
#include "diary_store.h"
#include "entry_drafts.h"
#include "program_settings.h"
#include "regular_file.h"
#include "trash.h"
#include "whole_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace wendlow {

namespace {

BookShelf::Outcome fromRegistry(RegistryResult result) {
    switch (result) {
    case RegistryResult::Ok:
        return BookShelf::Outcome::Done;
    case RegistryResult::OpenFailed:
        return BookShelf::Outcome::OpenFailed;
    case RegistryResult::WriteFailed:
        break;
    }
    return BookShelf::Outcome::WriteFailed;
}

// A rename in progress: the record's position and the names before and after. Book names that
// are safe as folder names hold no line breaks, so each value is a line.
struct RenameIntent {
    int position = -1;
    Text from;
    Text to;

    Text bytes() const { return Text::number(position) + '\n' + from + '\n' + to + '\n'; }
    static std::optional<RenameIntent> parse(const Text& bytes) {
        const QList<Text> lines = bytes.split('\n');
        if (lines.size() != 4 || !lines[3].isEmpty()) {
            return std::nullopt;
        }
        bool ok = false;
        const int position = lines[0].toInt(&ok);
        if (!ok || position < 0 || lines[1].isEmpty() || lines[2].isEmpty()) {
            return std::nullopt;
        }
        return RenameIntent{position, lines[1], lines[2]};
    }
};

// A deletion in progress: the record's position and the book's name.
struct DeletionIntent {
    int position = -1;
    Text name;

    Text bytes() const { return Text::number(position) + '\n' + name + '\n'; }
    static std::optional<DeletionIntent> parse(const Text& bytes) {
        const QList<Text> lines = bytes.split('\n');
        if (lines.size() != 3 || !lines[2].isEmpty()) {
            return std::nullopt;
        }
        bool ok = false;
        const int position = lines[0].toInt(&ok);
        if (!ok || position < 0 || lines[1].isEmpty()) {
            return std::nullopt;
        }
        return DeletionIntent{position, lines[1]};
    }
};

// Three short lines; anything much larger is not an intent of ours.
constexpr qsizetype kMaxIntentBytes = qsizetype{64} * 1024;

// Removes the file, or a link in its place (even one that points nowhere).
bool removeFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        return true;
    }
    const bool removed = QFile::remove(path);
    syncDirectory(info.absolutePath());
    return removed;
}

// Whether another name in the registry is this one, or looks the same once composed.
bool sameName(const Text& registered, const Text& name) {
    return registered == name || storedName(registered) == name;
}

// The intent a killed operation left behind, when there is one. A damaged one, or a pipe, a
// device or a link in its place, is no intent of ours and is removed.
template <typename Intent> std::optional<Intent> takeIntent(const QString& path) {
    const FileContents contents = readRegularFile(path, kMaxIntentBytes);
    if (contents.status == FileRead::Missing) {
        return std::nullopt;
    }
    std::optional<Intent> intent = contents.read() ? Intent::parse(contents.bytes) : std::nullopt;
    if (!intent) {
        removeFile(path);
    }
    return intent;
}

} // namespace

QString BookShelf::renameIntentPath() const {
    return context_.path(QStringLiteral("DATEINI/Rename.dat"));
}

QString BookShelf::deletionIntentPath() const {
    return context_.path(QStringLiteral("DATEINI/Delete.dat"));
}

BookShelf::Outcome BookShelf::checkNames(BookRecord& book) const {
    // Composed before anything is measured or compared, so that look-alike names are one name.
    book.name = storedName(book.name);
    book.owner = storedName(book.owner);
    if (hasInvisibleCharacters(book.name) || hasInvisibleCharacters(book.owner)) {
        return Outcome::Invisible;
    }
    if (!fitsNameLimit(book.name) || !fitsNameLimit(book.owner)) {
        return Outcome::NameTooLong;
    }
    if (!isSafeBookName(book.name)) {
        return Outcome::UnsafeName;
    }
    return Outcome::Done;
}

BookShelf::Created BookShelf::createBook(const BookRecord& record) {
    BookRecord book = record;
    const Outcome refused = checkNames(book);
    if (refused != Outcome::Done) {
        return {refused};
    }
    BookRegistry registry(context_);
    const std::optional<std::vector<Text>> names = registry.bookNames();
    if (!names) {
        return {Outcome::OpenFailed};
    }
    // A second book of the same name would share the first one's folder and so its entries,
    // locked or not.
    if (std::any_of(names->begin(), names->end(),
                    [&book](const Text& name) { return sameName(name, book.name); })) {
        return {Outcome::NameInUse};
    }
    DiaryStore store(context_);
    switch (store.folderUse(book.name)) {
    case DiaryStore::FolderUse::Taken:
        return {Outcome::FolderInUse};
    case DiaryStore::FolderUse::Leftover:
        // What a creation of this name that was cut short left.
        removeLeftoverTemporaries(context_.path(bookFolderName(book.name)));
        break;
    case DiaryStore::FolderUse::Free:
        break;
    }
    // The files first: once the record is there, the book must take entries.
    if (!store.createBookFiles(book.name)) {
        store.removeUnusedBookFolder(book.name);
        return {Outcome::FolderFailed};
    }
    const RegistryResult appended = registry.appendBook(book);
    if (appended != RegistryResult::Ok) {
        store.removeUnusedBookFolder(book.name);
        return {fromRegistry(appended)};
    }
    return {Outcome::Done, registry.countBooks() - 1};
}

BookShelf::Outcome BookShelf::updateBook(int position, const Text& currentName,
                                         const BookRecord& record) {
    BookRecord book = record;
    const Outcome refused = checkNames(book);
    if (refused != Outcome::Done) {
        return refused;
    }
    BookRegistry registry(context_);
    if (book.name == currentName) {
        return fromRegistry(registry.updateBook(position, book));
    }
    const std::optional<std::vector<Text>> names = registry.bookNames();
    if (!names) {
        return Outcome::OpenFailed;
    }
    // A folder that another book shares cannot go to one of them; a name another book has
    // would make the two share one.
    if (std::count(names->begin(), names->end(), currentName) > 1) {
        return Outcome::SharedName;
    }
    for (size_t i = 0; i < names->size(); ++i) {
        if (sameName((*names)[i], book.name) && static_cast<int>(i) != position) {
            return Outcome::NameInUse;
        }
    }

    // The intent is durable before the folder moves, so a kill at any later moment is mended
    // at the next start.
    const RenameIntent intent{position, currentName, book.name};
    if (!writeWholeFile(renameIntentPath(), intent.bytes())) {
        return Outcome::FolderFailed;
    }
    DiaryStore store(context_);
    const DiaryStore::RenameResult moved = store.renameBookFolder(currentName, book.name);
    if (moved == DiaryStore::RenameResult::TargetExists ||
        moved == DiaryStore::RenameResult::Failed) {
        removeFile(renameIntentPath());
        return moved == DiaryStore::RenameResult::TargetExists ? Outcome::FolderInUse
                                                               : Outcome::FolderFailed;
    }
    const RegistryResult updated = registry.updateBook(position, book);
    if (updated == RegistryResult::Ok) {
        EntryDrafts(context_).rename(currentName, book.name);
    } else if (moved == DiaryStore::RenameResult::Renamed) {
        store.renameBookFolder(book.name, currentName);
    }
    removeFile(renameIntentPath());
    return fromRegistry(updated);
}

BookShelf::Outcome BookShelf::mayDeleteBook(int position, const Text& name) {
    const std::optional<std::vector<Text>> names = BookRegistry(context_).bookNames();
    if (!names) {
        return Outcome::OpenFailed;
    }
    if (position < 0 || static_cast<size_t>(position) >= names->size() ||
        (*names)[static_cast<size_t>(position)] != name) {
        // Not the book the caller thinks it is: another program changed the registry.
        return Outcome::WriteFailed;
    }
    if (names->size() == 1) {
        return Outcome::LastBook;
    }
    // Books of one name share one folder: it cannot go to the trash with one of them.
    if (std::count(names->begin(), names->end(), name) > 1) {
        return Outcome::SharedName;
    }
    return Outcome::Done;
}

// The order is what keeps a kill harmless. A record whose folder is gone would show as an empty
// book (its file is made anew when it is opened), while a folder without a record loses
// nothing. So: the intent is durable first; then the record is removed in a registry
// transaction that is held, not yet kept; then the folder goes to the trash; only then is the
// removal committed. A kill before the folder moved leaves the book as it was (the
// transaction rolls back and the next start drops the intent). A kill after the folder moved
// but before the commit leaves a record without its folder for a moment only: the next start
// finds the intent, sees the folder gone and removes the record before any book is used. A
// failed move to the trash rolls the removal back, so the record stays in its place; a failed
// commit brings the folder back from the trash.
BookShelf::Deleted BookShelf::deleteBook(int position, const Text& name) {
    const Outcome refused = mayDeleteBook(position, name);
    if (refused != Outcome::Done) {
        return {refused};
    }
    const QString folder = isSafeBookName(name) ? context_.path(bookFolderName(name)) : QString();
    // A book whose name was never a folder name, or whose folder is gone, loses only its record;
    // whatever is in the way under its name (a plain file) is not the book's.
    const bool hasFolder = !folder.isEmpty() && QFileInfo(folder).isDir();
    if (!writeWholeFile(deletionIntentPath(), DeletionIntent{position, name}.bytes())) {
        return {Outcome::WriteFailed};
    }
    QString trashed;
    bool trashFailed = false;
    const RegistryResult removed = BookRegistry(context_).removeBook(position, name, [&]() {
        if (!hasFolder) {
            return true;
        }
        const std::optional<QString> where = moveToTrash(folder);
        trashFailed = !where;
        trashed = where.value_or(QString());
        return !trashFailed;
    });
    if (removed != RegistryResult::Ok) {
        if (!trashed.isEmpty() && !putBackFromTrash(trashed, folder)) {
            // The folder stays in the trash and the intent stays: the next start removes the
            // record, as after a kill at that moment.
            return {Outcome::WriteFailed};
        }
        removeFile(deletionIntentPath());
        return {trashFailed ? Outcome::TrashFailed : fromRegistry(removed)};
    }
    forgetDeletedBook(name);
    return {Outcome::Done, firstOpenBook(), trashed};
}

void BookShelf::forgetDeletedBook(const Text& name) {
    const QString entryFile = DiaryStore(context_).entryFilePath(name);
    if (context_.checks && !entryFile.isEmpty()) {
        context_.checks->forget(entryFile);
    }
    EntryDrafts(context_).drop(name);
    ProgramSettings settings(context_);
    if (settings.lastBook() == name) {
        settings.setLastBook(Text());
    }
    removeFile(deletionIntentPath());
}

int BookShelf::firstOpenBook() {
    BookRegistry registry(context_);
    const int books = registry.countBooks();
    for (int position = 0; position < books; ++position) {
        const std::optional<Text> password = registry.readBookPassword(position);
        if (password && password->isEmpty()) {
            return position;
        }
    }
    return 0;
}

void BookShelf::finishInterruptedDeletion() {
    const std::optional<DeletionIntent> intent = takeIntent<DeletionIntent>(deletionIntentPath());
    if (!intent) {
        return;
    }
    BookRegistry registry(context_);
    const std::optional<std::vector<Text>> names = registry.bookNames();
    if (!names) {
        return; // the registry is not at hand; try again at the next start
    }
    const auto position = static_cast<size_t>(intent->position);
    const bool registered = position < names->size() && (*names)[position] == intent->name;
    if (registered) {
        const bool folderThere = isSafeBookName(intent->name) &&
                                 QFileInfo(context_.path(bookFolderName(intent->name))).isDir();
        if (folderThere) {
            // Cut short before the folder moved: the book stays as it was.
            removeFile(deletionIntentPath());
            return;
        }
        // The folder went to the trash, the record stayed: it goes too.
        if (registry.removeBook(intent->position, intent->name) != RegistryResult::Ok) {
            return; // try again at the next start
        }
    }
    forgetDeletedBook(intent->name);
}

void BookShelf::finishInterruptedRename() {
    const std::optional<RenameIntent> intent = takeIntent<RenameIntent>(renameIntentPath());
    if (!intent) {
        return;
    }
    const std::optional<BookRecord> record = BookRegistry(context_).readBook(intent->position);
    if (!record) {
        return; // the registry is not at hand; try again at the next start
    }
    DiaryStore store(context_);
    const auto folderOf = [this](const Text& name) {
        return QFileInfo(context_.path(bookFolderName(name))).isDir();
    };
    // The registry decides which name the book has; the folder follows it.
    Text from;
    Text to;
    if (record->name == intent->to) {
        from = intent->from;
        to = intent->to;
    } else if (record->name == intent->from) {
        from = intent->to;
        to = intent->from;
    }
    if (!to.isEmpty() && !folderOf(to) && folderOf(from) &&
        store.renameBookFolder(from, to) != DiaryStore::RenameResult::Renamed) {
        return; // the folder could not be moved now; try again at the next start
    }
    if (record->name == intent->to) {
        EntryDrafts(context_).rename(intent->from, intent->to);
    }
    removeFile(renameIntentPath());
}

void BookShelf::recover() {
    removeLeftoverTemporaries(context_.path(QStringLiteral("DATEINI")));
    finishInterruptedRename();
    finishInterruptedDeletion();
    const std::optional<std::vector<Text>> names = BookRegistry(context_).bookNames();
    if (!names) {
        return;
    }
    for (const Text& name : *names) {
        if (isSafeBookName(name)) {
            removeLeftoverTemporaries(context_.path(bookFolderName(name)));
        }
    }
}

} // namespace wendlow
