#pragma once

#include "book_session.h"
#include "message_boxes.h"

#include <QObject>

#include <optional>

namespace wendlow {

// An entry loaded from a book through the past-entries list: the book and the entry's key.
struct OpenedEntry {
    Text book;
    RecordKey key;
    friend bool operator==(const OpenedEntry&, const OpenedEntry&) = default;
};

// The editor the controller works on: the main window in the program, a plain object in tests.
class EntryEditor {
  public:
    virtual ~EntryEditor() = default;
    EntryEditor() = default;
    EntryEditor(const EntryEditor&) = delete;
    EntryEditor& operator=(const EntryEditor&) = delete;

    // The entry on screen.
    virtual DiaryEntry entry() const = 0;
    // Empties title and content and sets the date to now; mood and weather stay.
    virtual void clear() = 0;
};

// True when the entry holds something a pupil wrote: a title of their own (not the "我的一天"
// a new page starts with) or any content.
bool holdsWriting(const DiaryEntry& entry);

// What "新建文件" and "保存文件" do with the entry on screen, and what happens to it before
// another entry takes its place: save it into the current book, replace the entry it was
// opened from, or keep it on screen when it could not be written, and say so. It has no widgets
// of its own; the editor shows the entry, the open book keeps it.
class EntryController final : public QObject {
    Q_OBJECT
  public:
    EntryController(BookSession& book, MessageBoxes& boxes, EntryEditor& editor,
                    QObject* parent = nullptr);

    // "新建文件": an entry on screen is offered for saving first; what could not be saved stays.
    // A page with nothing written on it is simply turned. An entry opened from the book and
    // left unchanged needs no saving; a changed one is replaced or saved as new, as "保存文件"
    // does.
    void newEntry();
    // "保存文件": appends the entry, or, for one opened from the current book, asks whether to
    // replace that entry in its place. A page with nothing written on it is not stored.
    void saveEntry();
    // Another entry is about to take the editor's place. Unsaved writing is offered for saving
    // first (save, let it go, or stay); true when the editor may be filled with another entry.
    bool mayLeaveEntry();

    // The entry on screen was opened from the book (or, with nothing, is not any more). Another
    // current book, or a new name of this one, forgets it.
    void setOpened(std::optional<OpenedEntry> opened) { opened_ = std::move(opened); }
    const std::optional<OpenedEntry>& opened() const { return opened_; }

  signals:
    // The entry on screen is now in the book, before anything is said about it: its draft can
    // go at once.
    void entryStored();

  private:
    enum class Stored { Yes, No, Cancelled };
    // Stores the entry on screen as "保存文件" does, and says how it went; the editor keeps it.
    Stored storeShown();
    bool replaceOpenedEntry();
    // The entry on screen was opened from the current book.
    bool openedHere() const;
    // ...and is still as the book keeps it.
    bool openedUnchanged(const DiaryEntry& shown);
    void startNewPage();
    // The message for a save that wrote nothing: `usual`, or why a damaged book refused it.
    Text writeFailureMessage(const Text& usual) const;
    // An entry opened from another book than the current one is not one to replace.
    void forgetOtherBooks();

    BookSession& book_;
    MessageBoxes& boxes_;
    EntryEditor& editor_;
    std::optional<OpenedEntry> opened_;
};

} // namespace wendlow
