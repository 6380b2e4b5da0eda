#pragma once

#include "entry_schema.h"
#include "record_fields.h"

#include <QRect>

#include <optional>
#include <vector>

namespace wendlow {

// The program's windows besides the main one, each opened by its kind.
enum class WindowKind {
    Welcome,
    OpenBook,
    NewBook,
    BookInfo,
    PastEntries,
    ExportImport,
    SendMail,
    VersionCheck,
    HolidayReview,
};

enum class WindowMode { NonModal, Modal };

// What the mail window sends: the entry being written, entries chosen in the past-entries list
// (by their keys, in list order), or the whole holiday as the book's PDF. Entries and the PDF
// are read from the book when the mail goes, and only while it is still the current book.
struct MailChoice {
    enum class Kind { EditorEntry, Entries, Holiday };
    Kind kind = Kind::EditorEntry;
    Text book; // the book they were chosen in (Entries, Holiday)
    std::vector<RecordKey> keys;
};

// Everything a window may ask of the other windows. Windows never reach each other directly:
// they ask the host, which the application implements and which owns them all. A new need of
// one window from another becomes a new operation here. What concerns the current book goes
// through the open book (BookSession), whose signals every window that shows it listens to.
class WindowHost {
  public:
    WindowHost() = default;
    virtual ~WindowHost() = default;
    // Used through pointers and references; a copy would be cut down to the base.
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Opens a window of that kind. One that is open already is only brought to the front; a
    // modal one returns when it has closed.
    virtual void openWindow(WindowKind kind, WindowMode mode) = 0;
    virtual void bringMainWindowToFront() = 0;
    // Opens the mail window (modal) to send what was chosen.
    virtual void openMail(MailChoice choice) = 0;
    // Ctrl+F: the keyboard goes to the past-entries window's search box, when it has one.
    virtual void focusSearchBox() = 0;

    // The entry being written in the main window's editor. Without a main window there is no
    // entry, and showing one does nothing and answers false.
    virtual std::optional<DiaryEntry> editorEntry() const = 0;
    virtual bool showInEditor(const DiaryEntry& entry) = 0;
    // Shows an entry of the current book, named by its key, in the editor, which then offers to
    // save it back in its place. Unsaved writing in the editor is offered for saving first;
    // false when the pupil chose to stay with it.
    virtual bool openInEditor(const DiaryEntry& entry, RecordKey key) = 0;
    // The main window's outer frame on the screen, for placing windows beside it.
    virtual std::optional<QRect> mainWindowFrame() const = 0;
    // Moves the main window's outer frame to this point, to make room beside it.
    virtual void moveMainWindow(QPoint topLeft) = 0;

    // The main window's set-up sequence, run at start and again after the book information
    // was saved.
    virtual void prepareMainWindow() = 0;
    // Makes the registry's book at `position` current and sets the main window up again, as
    // choosing a book does.
    virtual void openBook(int position) = 0;
};

} // namespace wendlow
