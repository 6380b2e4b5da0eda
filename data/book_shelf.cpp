#include "book_shelf.h"

#include "book_names.h"
#include "diary_store.h"
#include "entry_drafts.h"
#include "regular_file.h"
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

} // namespace

QString BookShelf::renameIntentPath() const {
    return context_.path(QStringLiteral("DATEINI/Rename.dat"));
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

void BookShelf::finishInterruptedRename() {
    // A pipe, a device or a link there is no intent of ours: it is removed like a damaged one.
    const FileContents contents = readRegularFile(renameIntentPath(), kMaxIntentBytes);
    if (contents.status == FileRead::Missing) {
        return;
    }
    const std::optional<RenameIntent> intent =
        contents.read() ? RenameIntent::parse(contents.bytes) : std::nullopt;
    if (!intent) {
        removeFile(renameIntentPath());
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
