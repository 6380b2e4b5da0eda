#pragma once

#include "entry_draft.h"
#include "fatal_error.h"
#include "main_window.h"
#include "past_entries_window.h"
#include "services.h"

#include <QObject>
#include <QPointer>

namespace wendlow {

// Assembles the program: the program state, the data context and the seams, and owns the
// windows. It runs the start sequence and the operations that reach across windows.
class Application final : public QObject, public WindowHost {
    Q_OBJECT
  public:
    struct Seams {
        MessageBoxes& boxes;
        Dialogs& dialogs;
        const Clock& clock;
        Launcher& launcher;
        Mp3Player& player;
    };

    Application(const QString& programDir, Seams seams, FatalErrorHandler fatal);
    ~Application() override;

    // Makes sure of the registry and loads the main window, whose set-up runs as it is created.
    // False when the program cannot work in its directory; the user has been told why.
    bool start();

    ProgramState& state() { return state_; }
    const DataContext& data() const { return data_; }
    // Where mail and the version check go; tests point them at their own servers.
    NetworkSettings& network() { return network_; }
    PastEntriesWindow* pastEntriesWindow() const { return pastEntries_; }

    MainWindow* mainWindow() const { return main_; }
    EntryDraft* entryDraft() const { return draft_; }

    // The program was asked to end (a termination signal): the entry being written is kept as
    // a draft, then the program ends as when its main window is closed.
    void endOnRequest();
    // The session asks for what is unsaved (logout): the draft is written now.
    void keepDraft();

    void loadWelcome(bool modal) override;
    void loadOpenBook() override;
    void loadNewBook() override;
    void loadBookInfo() override;
    void loadPastEntries(bool modal) override;
    void loadExportImport() override;
    void loadSendMail() override;
    void loadVersionCheck() override;
    void bringMainWindowToFront() override;
    void focusSearchBox() override;

    std::optional<DiaryEntry> editorEntry() const override;
    bool showInEditor(const DiaryEntry& entry) override;
    bool openInEditor(const DiaryEntry& entry, RecordKey key) override;
    std::optional<QRect> mainWindowFrame() const override;

    void prepareMainWindow() override;
    void loadCurrentBook() override;
    void currentBookChanged() override;
    void refreshPastEntries() override;

  signals:
    // The main window closed: the program ends with status 0.
    void finished();

  protected:
    // Waits for the main window's first paint, to check the current book's file after it.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Services services();
    // Every window but the main one that is open now.
    QList<QWidget*> otherWindows() const;
    template <typename W> void load(QPointer<FixedWindow>& slot, bool modal);
    // True when the registry can be used; tells the user what happened to it otherwise.
    bool checkRegistry();
    // An open past-entries window lists the current book.
    void listCurrentBook();
    // The current book has just been opened: its draft is put back into an editor that holds
    // nothing typed, and its file is checked as soon as the windows are up.
    void openCurrentBook();
    // Checks the current book's file once, and tells the user when it is damaged.
    void checkCurrentBookFile();

    Seams seams_;
    ProgramState state_;
    DataContext data_;
    NetworkSettings network_;
    QPointer<MainWindow> main_;
    QPointer<PastEntriesWindow> pastEntries_;
    QPointer<FixedWindow> welcome_;
    QPointer<FixedWindow> openBook_;
    QPointer<FixedWindow> newBook_;
    QPointer<FixedWindow> bookInfo_;
    QPointer<FixedWindow> exportImport_;
    QPointer<FixedWindow> sendMail_;
    QPointer<FixedWindow> versionCheck_;
    QPointer<EntryDraft> draft_;
    bool registryUsable_ = true;
    // The book whose file was checked last, and the position last loaded (a change of name at
    // the same position is a rename).
    Text checkedBook_;
    qint32 loadedIndex_ = -1;
    bool mainWindowPainted_ = false;
    // The main window until its first paint.
    QObject* awaitingPaint_ = nullptr;
};

} // namespace wendlow
