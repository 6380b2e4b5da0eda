#pragma once

#include "application.h"
#include "book_contents.h"
#include "book_registry.h"
#include "counting_sink.h"
#include "diary_store.h"
#include "gui_support.h"
#include "program_settings.h"
#include "settings.h"
#include "test_support.h"
#include "toolkit_seams.h"

#include "past_entries_model.h"
#include "past_entries_window.h"

#include <QListView>

#include <memory>
#include <optional>
#include <vector>

namespace wendlow::test {

// An entry of a book prepared by a test; only its title tells it from the others.
inline DiaryEntry entryTitled(const char* title) {
    return {gbk(title), gbk("2010年2月1日"), gbk("开心"), gbk("晴朗"), gbk("内容")};
}

// What the program directory holds before the program starts, and when the clock stands; for
// example {.welcomeHidden = true, .entries = {"一", "二"}}. Every member has its default, so a
// test names only what it needs.
struct ProgramOptions {
    // "下次启动时不再显示此窗口" was ticked: the welcome window stays closed at start.
    bool welcomeHidden = false;
    // The titles (UTF-8) of the entries the default book holds when the program starts.
    std::vector<const char*> entries = {};
    // Books registered after the default one, right after the start.
    std::vector<BookRecord> books = {};
    // The owner name the new-book window remembers.
    std::optional<Text> rememberedOwner = {};
    std::optional<QDateTime> now = {};
};

// The whole program in a program directory of its own, with scripted seams and a fixed clock.
class ProgramFixture {
  public:
    // In a temporary directory that goes with the fixture.
    ProgramFixture() : ProgramFixture(std::make_unique<QTemporaryDir>()) {}
    // In a directory that outlives this run, so that a later run finds what this one left.
    explicit ProgramFixture(const QString& dir) : dir_(dir) { makeApplication(); }
    ~ProgramFixture() { app_.reset(); }
    ProgramFixture(const ProgramFixture&) = delete;
    ProgramFixture& operator=(const ProgramFixture&) = delete;

    // Prepares the directory as the options say and runs the start sequence; false when the
    // preparation failed or the program did not start.
    bool start(const ProgramOptions& options = {}) {
        if (options.now) {
            clock.set(*options.now);
        }
        ProgramSettings settings(context());
        if ((options.welcomeHidden || options.rememberedOwner) &&
            !QDir().mkpath(path(QStringLiteral("DATEINI")))) {
            return false;
        }
        if ((options.welcomeHidden && !settings.setWelcomeHidden(true)) ||
            (options.rememberedOwner && !settings.setRememberedOwner(*options.rememberedOwner))) {
            return false;
        }
        if (!options.entries.empty() && !fillBook(defaultBook().name, options.entries)) {
            return false;
        }
        if (!app_->start()) {
            return false;
        }
        BookRegistry registry(context());
        for (const BookRecord& book : options.books) {
            if (registry.appendBook(book) != RegistryResult::Ok) {
                return false;
            }
        }
        return true;
    }

    // Makes the book's files and appends entries with these titles (UTF-8) to it.
    bool fillBook(const Text& book, const std::vector<const char*>& titles) {
        DiaryStore store(context());
        if (!store.createBookFiles(book)) {
            return false;
        }
        for (const char* title : titles) {
            if (!store.appendEntry(book, entryTitled(title))) {
                return false;
            }
        }
        return true;
    }

    // The titles a book holds, read from its file.
    QStringList storedTitles(const Text& book) {
        QStringList result;
        DiaryStore store(context());
        for (const Text& title : entryTitles(store, book)) {
            result << toUnicode(title);
        }
        return result;
    }

    // A value of a settings file ("Inf.ini" or "Date.ini") as the file holds it, read past the
    // program; empty when the file or the key is missing.
    Text storedSetting(const char* file, const char* key) const {
        return readSetting(settingsFile(file), "Infor", key);
    }

    // Writes a value into a settings file past the program, making DATEINI as needed.
    bool storeSetting(const char* file, const char* key, const Text& value) const {
        return QDir().mkpath(path(QStringLiteral("DATEINI"))) &&
               writeSetting(settingsFile(file), "Infor", key, value);
    }

    Application& app() { return *app_; }
    ProgramState& state() { return app_->state(); }
    MainWindow& main() { return *app_->mainWindow(); }
    BookSession& book() { return app_->book(); }
    PastEntriesWindow* pastEntries() {
        return qobject_cast<PastEntriesWindow*>(app_->window(WindowKind::PastEntries));
    }
    // Opens a window as the program does, modal unless said otherwise.
    void open(WindowKind kind, WindowMode mode = WindowMode::Modal) {
        app_->openWindow(kind, mode);
    }
    QString path(const QString& relative = {}) const {
        return relative.isEmpty() ? dir_ : dir_ + QLatin1Char('/') + relative;
    }
    DataContext context() const { return app_->data(); }

    FixedClock clock;
    ScriptedMessageBoxes boxes;
    ScriptedDialogs dialogs;
    RecordingLauncher launcher;
    FatalRecorder fatal;
    // Music goes to a sink that only counts frames, never to a sound device.
    Mp3Player player{std::make_unique<CountingSink>()};

  private:
    explicit ProgramFixture(std::unique_ptr<QTemporaryDir> temporary)
        : temporary_(std::move(temporary)), dir_(temporary_->path()) {
        makeApplication();
    }
    void makeApplication() {
        // As in the program, the end comes from the main window, not from the last window.
        QApplication::setQuitOnLastWindowClosed(false);
        app_ = std::make_unique<Application>(
            dir_, Application::Seams{boxes, dialogs, clock, launcher, player}, fatal.handler());
    }
    QString settingsFile(const char* file) const {
        return path(QStringLiteral("DATEINI/") + QLatin1String(file));
    }

    std::unique_ptr<QTemporaryDir> temporary_;
    QString dir_;
    std::unique_ptr<Application> app_;
};

// The titles a past-entries window lists, top to bottom.
inline QStringList listedTitles(const PastEntriesWindow* window) {
    QStringList result;
    const PastEntriesModel* model = window->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        result << model->data(model->index(i)).toString();
    }
    return result;
}

} // namespace wendlow::test
