#pragma once

#include "diary_entry.h"
#include "record_fields.h"

#include <QRect>

#include <optional>

namespace wendlow {

// Everything a window may ask of the other windows. Windows never reach each other directly:
// they ask the host, which the application implements and which owns them all. A new need of
// one window from another becomes a new operation here.
class WindowHost {
  public:
    virtual ~WindowHost() = default;

    // Opening windows. A window that is open is only brought to the front.
    virtual void loadWelcome(bool modal) = 0;
    virtual void loadOpenBook() = 0;
    virtual void loadNewBook() = 0;
    virtual void loadBookInfo() = 0;
    virtual void loadPastEntries(bool modal) = 0;
    virtual void loadExportImport() = 0;
    virtual void loadSendMail() = 0;
    virtual void loadVersionCheck() = 0;
    virtual void bringMainWindowToFront() = 0;
    // Ctrl+F: the keyboard goes to the past-entries window's search box, when it has one.
    virtual void focusSearchBox() = 0;

    // The entry being written in the main window's editor. Without a main window there is no
    // entry, and showing one does nothing and answers false.
    virtual std::optional<DiaryEntry> editorEntry() const = 0;
    virtual bool showInEditor(const DiaryEntry& entry) = 0;
    // Shows an entry of the current book, named by its key, in the editor, which then offers to
    // save it back in its place.
    virtual bool openInEditor(const DiaryEntry& entry, RecordKey key) = 0;
    // The main window's outer frame on the screen, for placing windows beside it.
    virtual std::optional<QRect> mainWindowFrame() const = 0;

    // The current book.
    // The main window's set-up sequence, run at start and again after a book was opened or the
    // book information was saved.
    virtual void prepareMainWindow() = 0;
    // Copies the registry record at bookIndex into the program state.
    virtual void loadCurrentBook() = 0;
    // Another book became current without the main window being set up again: an open
    // past-entries window must list that book's entries.
    virtual void currentBookChanged() = 0;
    // Recounts the current book's entries; an open past-entries window is refilled.
    virtual void refreshPastEntries() = 0;
};

} // namespace wendlow
