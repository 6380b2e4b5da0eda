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

// What "新建文件" and "保存文件" do with the entry on screen: save it into the current book,
// replace the entry it was opened from, or keep it on screen when it could not be written, and
// say so. It has no widgets of its own; the editor shows the entry, the open book keeps it.
class EntryController final : public QObject {
    Q_OBJECT
  public:
    EntryController(BookSession& book, MessageBoxes& boxes, EntryEditor& editor,
                    QObject* parent = nullptr);

    // "新建文件": an entry on screen is offered for saving first; what could not be saved stays.
    void newEntry();
    // "保存文件": appends the entry, or, for one opened from the current book, asks whether to
    // replace that entry in its place.
    void saveEntry();

    // The entry on screen was opened from the book (or, with nothing, is not any more). Another
    // current book, or a new name of this one, forgets it.
    void setOpened(std::optional<OpenedEntry> opened) { opened_ = std::move(opened); }
    const std::optional<OpenedEntry>& opened() const { return opened_; }

  private:
    void replaceOpenedEntry();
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
