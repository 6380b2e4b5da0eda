#pragma once

#include "book_registry.h"
#include "data_context.h"

namespace wendlow {

// Making, renaming and deleting books so that the registry and the books' folders always agree,
// whenever the program may be killed: a new book's files are complete, and open with their key,
// before its record is appended; a rename or a deletion writes its intent first, so that one cut
// short is completed or undone at the next start. Book names are checked here, whatever the
// windows' boxes let through, and stored composed (see storedName).
class BookShelf {
  public:
    explicit BookShelf(DataContext context) : context_(std::move(context)) {}

    enum class Outcome {
        Done,
        NameTooLong,  // the book's or the owner's name is beyond kMaxNameBytes
        Invisible,    // the book's or the owner's name holds a character that shows as nothing
        UnsafeName,   // the name cannot be a folder name (see isSafeBookName)
        NameInUse,    // another book has that name
        FolderInUse,  // a folder of that name holds something that is not a new book's
        SharedName,   // a rename of a book whose name another book shares (they share a folder)
        FolderFailed, // the book's folder or files could not be made or renamed
        OpenFailed,   // the registry could not be opened
        WriteFailed,  // the registry could not be written; nothing of the record was kept
        LastBook,     // a deletion of the only book there is
        TrashFailed,  // the book's folder could not be moved to the trash; nothing was deleted
    };

    struct Created {
        Outcome outcome = Outcome::OpenFailed;
        int position = -1; // the new book's registry position
    };
    // Makes the book's folder and entry file, then appends its record. On any failure nothing
    // of the new book stays: no record, and no folder that was not there before.
    Created createBook(const BookRecord& record);

    // Rewrites the record at `position`, whose book is now called `currentName`. A new name
    // takes the book's folder along, so its entries stay with it, and its draft too.
    Outcome updateBook(int position, const Text& currentName, const BookRecord& record);

    // Whether the book at `position`, called `name`, may be deleted: Done, or LastBook, or
    // SharedName when another record has its name (and so its folder), or OpenFailed, or
    // WriteFailed when the registry holds another book there.
    Outcome mayDeleteBook(int position, const Text& name);

    struct Deleted {
        Outcome outcome = Outcome::OpenFailed;
        int nextPosition = 0; // the book to go on with: the first one without a password
        QString trashed = {}; // where the book's folder went; empty when it had none
    };
    // Moves the book's folder, with its entries, to the desktop's trash and removes its record;
    // its draft and its place as the book used last go with it. When the folder cannot go to the
    // trash, or the registry cannot be written, nothing is deleted.
    Deleted deleteBook(int position, const Text& name);

    // What the start does before any book is used: completes or undoes a rename or a deletion
    // that was cut short, and removes the temporary files that killed writes left in DATEINI
    // and in the registered books' folders.
    void recover();

    QString renameIntentPath() const;
    QString deletionIntentPath() const;

  private:
    // The refusals that every name meets, new or renamed; `book`'s names are stored composed.
    Outcome checkNames(BookRecord& book) const;
    void finishInterruptedRename();
    void finishInterruptedDeletion();
    // What refers to a deleted book by its name goes after its record: what was found checking
    // its file, its draft, its place as the book used last; then the intent.
    void forgetDeletedBook(const Text& name);
    int firstOpenBook();

    DataContext context_;
};

} // namespace wendlow
