#pragma once

#include "book_session.h"
#include "data_context.h"
#include "entry_drafts.h"
#include "message_boxes.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace wendlow {

class MainWindow;

// Keeps the entry being written in the main window as a draft in the data folder, so that
// closing with Esc, a kill, a crash or the end of the session loses none of it. The draft is
// written at most kDelayMs after a change (never while a key is handled), and again whenever
// the program ends by a way it can see. It belongs to the book in which its writing began; when
// that book is current and the editor holds nothing typed, it is put back with a short note.
// An editor emptied (a save that succeeded clears it) has no draft. It follows the open book:
// a book made current puts its draft back, a renamed book takes its draft along, and a deleted
// book takes what was being written in it.
class EntryDraft final : public QObject {
    Q_OBJECT
  public:
    static constexpr int kDelayMs = 1000;
    static constexpr int kNoteMs = 6000;

    // Watches the window's editor and the open book; lives as long as the window. When the
    // draft cannot be written as the window is closed, `boxes` asks whether to close anyway.
    EntryDraft(MainWindow& window, BookSession& book, const DataContext& data, MessageBoxes& boxes);

    // Puts the current book's draft back into the editor when it holds nothing typed, and says
    // so in a note that goes by itself. True when a draft was put back.
    bool restoreForCurrentBook();
    // Writes what the editor holds now, if it has not been written yet.
    void keepNow();
    // The program ends: the draft is written, and nothing changes it afterwards.
    void finish();
    // A book was given a new name: a draft begun in it goes with it.
    void bookRenamed(const Text& from, const Text& to);

    // The note shown after a draft was put back, while it shows.
    QLabel* note() const { return note_; }

  protected:
    // Closing the window writes the draft first; when it cannot be written (a full disk, a file
    // that cannot be replaced), the pupil is told and may stay.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void editorChanged();
    void write();
    // The entry on screen is in the book: its draft goes now, not once the editor is cleared
    // after the message about it was answered (a kill in between would bring it back).
    void forgetStored();
    // Only the design text in the title and no content: nothing worth keeping.
    bool nothingTyped() const;
    void showNote();

    // The book was renamed: a draft begun in it goes with it.
    void recordChanged(const BookRecord& before);
    // The book was deleted: what was being written in it goes with it, and is never kept or
    // put back as another book's draft.
    void bookDeleted(const BookRecord& deleted);

    MainWindow& window_;
    const BookSession& openBook_;
    MessageBoxes& boxes_;
    EntryDrafts drafts_;
    QTimer timer_;
    QTimer noteTimer_;
    Text book_;             // the book the editor's text was begun in; empty: nothing typed
    bool pending_ = false;  // changes not yet written
    bool quiet_ = false;    // the editor is being filled from the draft itself
    bool finished_ = false; // the program is ending
    QPointer<QLabel> note_;
};

} // namespace wendlow
