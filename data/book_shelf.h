#pragma once

#include "book_registry.h"
#include "data_context.h"

namespace wendlow {

// Making books and changing their names so that the registry and the books' folders always
// agree, whenever the program may be killed: a new book's files are complete, and open with
// their key, before its record is appended; a rename writes its intent first, so that one cut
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

    // What the start does before any book is used: completes or undoes a rename that was cut
    // short, and removes the temporary files that killed writes left in DATEINI and in the
    // registered books' folders.
    void recover();

    QString renameIntentPath() const;

  private:
    // The refusals that every name meets, new or renamed; `book`'s names are stored composed.
    Outcome checkNames(BookRecord& book) const;
    void finishInterruptedRename();

    DataContext context_;
};

} // namespace wendlow
