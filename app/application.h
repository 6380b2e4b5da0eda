#pragma once

#include "book_session.h"
#include "entry_draft.h"
#include "fatal_error.h"
#include "fixed_window.h"
#include "main_window.h"
#include "services.h"

#include <QObject>
#include <QPointer>

#include <map>

namespace wendlow {

// Assembles the program: the program state, the open book, the data context and the seams, and
// owns the windows. It runs the start sequence and opens every window by its kind.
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
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Makes sure of the registry and loads the main window, whose set-up runs as it is created.
    // False when the program cannot work in its directory; the user has been told why.
    bool start();

    ProgramState& state() { return state_; }
    BookSession& book() { return book_; }
    const DataContext& data() const { return data_; }
    // Where mail and the version check go; tests point them at their own servers.
    NetworkSettings& network() { return network_; }

    MainWindow* mainWindow() const { return main_; }
    EntryDraft* entryDraft() const { return draft_; }
    // The open window of that kind; null when there is none.
    FixedWindow* window(WindowKind kind) const;

    // The program was asked to end (a termination signal): the entry being written is kept as
    // a draft, then the program ends as when its main window is closed.
    void endOnRequest();
    // The session asks for what is unsaved (logout): the draft is written now.
    void keepDraft();

    void openWindow(WindowKind kind, WindowMode mode) override;
    void bringMainWindowToFront() override;
    void openMail(MailChoice choice) override;
    void focusSearchBox() override;

    std::optional<DiaryEntry> editorEntry() const override;
    bool showInEditor(const DiaryEntry& entry) override;
    bool openInEditor(const DiaryEntry& entry, RecordKey key) override;
    std::optional<QRect> mainWindowFrame() const override;
    void moveMainWindow(QPoint topLeft) override;

    void prepareMainWindow() override;
    void openBook(int position) override;

  signals:
    // The main window closed: the program ends with status 0.
    void finished();

  protected:
    // Waits for the main window's first paint, to check the current book's file after it.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Services services();
    // The main window's set-up with the book at `position` made current first: the main window
    // itself, then the windows that open with it.
    void prepareMainWindowWith(int position);
    void setUpMainWindow(int position);
    void openStartWindows();
    static void applyFlatStyleToProgram();
    // The book a start opens: the one used last, when it is still there and has no password;
    // the first book otherwise.
    int startPosition();
    // "WendlowV<version>  <owner> 的 <book>  <days>天假期".
    void showBookInCaption();
    // Remembers the current book as the one used last, unless it has a password.
    void rememberCurrentBook();
    // True when the registry can be used; tells the user what happened to it otherwise.
    bool checkRegistry();
    // The current book's file is checked as soon as the windows are up, once per book.
    void bookChanged();
    // Checks the current book's file once, and tells the user when it is damaged.
    void checkCurrentBookFile();

    Seams seams_;
    DataContext data_;
    BookSession book_;
    ProgramState state_;
    NetworkSettings network_;
    QPointer<MainWindow> main_;
    std::map<WindowKind, QPointer<FixedWindow>> windows_;
    QPointer<EntryDraft> draft_;
    bool registryUsable_ = true;
    bool mainWindowPainted_ = false;
    // The start sequence is running.
    bool starting_ = true;
    // The main window until its first paint.
    QObject* awaitingPaint_ = nullptr;
};

} // namespace wendlow
