#include "application.h"

#include "book_registry.h"
#include "book_shelf.h"
#include "damaged_book.h"
#include "first_frame.h"
#include "flat_style.h"
#include "program_settings.h"
#include "send_mail_window.h"
#include "shortcuts.h"
#include "window_catalogue.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <algorithm>

namespace wendlow {

namespace {

// Reading every page of a large book takes a while; it waits this long after the first frames,
// so that the windows are on the screen first.
constexpr int kFileCheckDelayMs = 250;

} // namespace

Application::Application(const QString& programDir, Seams seams, FatalErrorHandler fatal)
    : seams_(seams), data_{programDir, std::move(fatal), &seams.clock,
                           std::make_shared<BookChecks>()},
      book_(data_), state_(book_) {
    network_.versionUrl = QStringLiteral(WENDLOW_VERSION_URL);
    connect(&book_, &BookSession::bookChanged, this, &Application::bookChanged);
    connect(&book_, &BookSession::recordChanged, this, &Application::bookChanged);
}

Application::~Application() {
    for (auto& [kind, window] : windows_) {
        delete window.data();
    }
    delete main_.data();
}

FixedWindow* Application::window(WindowKind kind) const {
    const auto it = windows_.find(kind);
    return it == windows_.end() ? nullptr : it->second.data();
}

Services Application::services() {
    return {state_,       book_,           data_, seams_.boxes, seams_.dialogs,
            seams_.clock, seams_.launcher, *this, network_,     seams_.player};
}

bool Application::checkRegistry() {
    const RegistryCheck check = BookRegistry(data_).ensureRegistry();
    switch (check.outcome) {
    case RegistryCheck::Outcome::Ready:
    case RegistryCheck::Outcome::Created:
        return true;
    case RegistryCheck::Outcome::KeptAside:
        seams_.boxes.show(
            gbk("日记本登记簿已损坏，无法打开。为了不丢失任何内容，原来的文件已保存为：") +
                fromUnicode(QDir::toNativeSeparators(check.keptAsidePath)) +
                gbk("\r\n程序已经新建了一个登记簿。"),
            MessageBoxes::Ok);
        return true;
    case RegistryCheck::Outcome::Busy:
        seams_.boxes.show(gbk("日记本登记簿正被另一个程序使用，请先关闭另一个Wendlow再试。"),
                          MessageBoxes::Ok);
        return false;
    case RegistryCheck::Outcome::Unavailable:
        break;
    }
    seams_.boxes.show(gbk("Wendlow无法在这个目录中保存日记：") +
                          fromUnicode(QDir::toNativeSeparators(data_.programDir)) +
                          gbk("\r\n请给这个目录写入的权限，然后再启动Wendlow。"),
                      MessageBoxes::Ok);
    return false;
}

bool Application::start() {
    registryUsable_ = checkRegistry();
    if (!registryUsable_) {
        return false;
    }
    // Before the first window, so that its controls are polished once, with the sheet.
    applyFlatStyleToProgram();
    // A rename or a write that a kill cut short is mended before any book is used.
    BookShelf(data_).recover();
    main_ = new MainWindow(services());
    main_->installEventFilter(this);
    awaitingPaint_ = main_;
    draft_ = new EntryDraft(*main_, book_, data_, seams_.boxes);
    connect(main_, &MainWindow::mainWindowClosed, this, [this] {
        // What was typed is kept as a draft; closing asks no question.
        if (draft_) {
            draft_->finish();
        }
        // Every other window goes with the main window, without a question.
        for (auto& [kind, window] : windows_) {
            if (window) {
                window->close();
            }
        }
        emit finished();
    });
    // The main window is set up before it shows, so that its first frame already shows the
    // book; that frame goes to the screen before the other windows are made.
    setUpMainWindow(startPosition());
    centreOnScreen(main_);
    loadWindow(main_, false);
    paintFirstFrame(main_, std::chrono::milliseconds(200));
    openStartWindows();
    starting_ = false;
    if (mainWindowPainted_) {
        // Once the windows that open with the main window had their first frames too.
        QTimer::singleShot(kFileCheckDelayMs, this, &Application::checkCurrentBookFile);
    }
    return registryUsable_;
}

void Application::prepareMainWindow() {
    prepareMainWindowWith(book_.position());
}

void Application::openBook(int position) {
    prepareMainWindowWith(position);
}

void Application::prepareMainWindowWith(int position) {
    if (!main_) {
        return;
    }
    registryUsable_ = checkRegistry();
    setUpMainWindow(position);
    openStartWindows();
}

void Application::setUpMainWindow(int position) {
    state_.greetingTail =
        gbk("。今天我们又将记录你的心情！想查看以前的日记双击左边的日记就可以了！");
    applyFlatStyleToProgram();
    // The editor is set up before the book is opened: a draft the book puts back keeps its own
    // date, mood and weather.
    main_->setDateToNow();
    main_->selectFirstMoodAndWeather();
    book_.open(position);
    ProgramSettings(data_).writeLocalVersion();
    showBookInCaption();
    main_->mainWindowGreeting();
    // The book's draft, when the editor holds nothing typed, whether or not the book changed.
    if (draft_) {
        draft_->restoreForCurrentBook();
    }
}

void Application::applyFlatStyleToProgram() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        applyFlatStyle(*app, 1);
    }
}

void Application::openStartWindows() {
    if (state_.welcomeDone != 1 && !ProgramSettings(data_).welcomeHidden()) {
        openWindow(WindowKind::Welcome, WindowMode::NonModal);
    }
    openWindow(WindowKind::PastEntries, WindowMode::NonModal);
    // The welcome window greets first: on a small screen the past-entries window, shown after
    // it, would stand over part of it.
    if (FixedWindow* welcome = window(WindowKind::Welcome)) {
        welcome->raise();
    }
}

int Application::startPosition() {
    const Text last = ProgramSettings(data_).lastBook();
    if (last.isEmpty()) {
        return 0;
    }
    BookRegistry registry(data_);
    const std::optional<std::vector<Text>> names = registry.bookNames();
    if (!names) {
        return 0;
    }
    const auto found = std::find(names->begin(), names->end(), last);
    if (found == names->end()) {
        return 0;
    }
    const int position = static_cast<int>(found - names->begin());
    // A book with a password is never opened without it; it is not remembered either, but a
    // password may have been set on the book since.
    const std::optional<Text> password = registry.readBookPassword(position);
    return password && password->isEmpty() ? position : 0;
}

void Application::rememberCurrentBook() {
    if (!book_.record().password.isEmpty()) {
        return;
    }
    ProgramSettings settings(data_);
    if (settings.lastBook() != book_.name()) {
        settings.setLastBook(book_.name());
    }
}

void Application::showBookInCaption() {
    if (!main_) {
        return;
    }
    const Text caption = "WendlowV" + ProgramSettings(data_).version() + "  " + state_.ownerName() +
                         gbk(" 的 ") + state_.bookName() + "  " +
                         Text::number(state_.holidayDays()) + gbk("天假期");
    main_->setWindowTitle(toUnicode(caption));
}

void Application::bookChanged() {
    rememberCurrentBook();
    // A book made current or edited in a window (a new book, a new name) shows at once.
    showBookInCaption();
    // Reading every page of a large book takes a while: it runs once the main window has been
    // painted, so the start is not held up. A save or delete before that checks the file first.
    if (!book_.fileChecked() && mainWindowPainted_ && !starting_) {
        QTimer::singleShot(0, this, &Application::checkCurrentBookFile);
    }
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
    // Compared as a plain object: the filter also sees the events of the main window's own
    // destruction, when it is no longer a MainWindow.
    if (event->type() == QEvent::Paint && watched == awaitingPaint_) {
        mainWindowPainted_ = true;
        awaitingPaint_ = nullptr;
        watched->removeEventFilter(this);
        // Painted during the start, it waits until the start's windows are all made.
        if (!starting_) {
            QTimer::singleShot(kFileCheckDelayMs, this, &Application::checkCurrentBookFile);
        }
    }
    return false;
}

void Application::checkCurrentBookFile() {
    if (book_.fileChecked()) {
        return;
    }
    const DiaryStore::FileCheck check = book_.checkFile();
    if (check.outcome != DiaryStore::FileCheck::Outcome::Damaged) {
        return;
    }
    seams_.boxes.show(damagedBookMessage(check), MessageBoxes::Ok);
}

void Application::endOnRequest() {
    if (draft_) {
        draft_->finish();
    }
    if (main_) {
        main_->close();
    } else {
        emit finished();
    }
}

void Application::keepDraft() {
    if (draft_) {
        draft_->keepNow();
    }
}

// A window that is open is only brought to the front; otherwise it is made anew.
void Application::openWindow(WindowKind kind, WindowMode mode) {
    QPointer<FixedWindow>& slot = windows_[kind];
    // A window that has closed but is not deleted yet is gone for the user: make it anew.
    if (!slot || !slot->isVisible()) {
        slot = makeWindow(kind, services());
    }
    loadWindow(slot, mode == WindowMode::Modal);
}

void Application::openMail(MailChoice choice) {
    QPointer<FixedWindow>& slot = windows_[WindowKind::SendMail];
    if (!slot || !slot->isVisible()) {
        slot = makeWindow(WindowKind::SendMail, services());
    }
    if (auto* mail = qobject_cast<SendMailWindow*>(slot.data())) {
        mail->chooseWhatToSend(std::move(choice));
    }
    loadWindow(slot, true);
}

void Application::bringMainWindowToFront() {
    loadWindow(main_, false);
}

void Application::focusSearchBox() {
    focusSearchBoxOf(window(WindowKind::PastEntries));
}

std::optional<DiaryEntry> Application::editorEntry() const {
    if (!main_) {
        return std::nullopt;
    }
    return main_->entry();
}

bool Application::showInEditor(const DiaryEntry& entry) {
    if (!main_) {
        return false;
    }
    main_->setEntry(entry);
    return true;
}

bool Application::openInEditor(const DiaryEntry& entry, RecordKey key) {
    if (!main_) {
        return false;
    }
    return main_->openFromList(entry, {book_.name(), key});
}

std::optional<QRect> Application::mainWindowFrame() const {
    if (!main_) {
        return std::nullopt;
    }
    return main_->frameGeometry();
}

void Application::moveMainWindow(QPoint topLeft) {
    if (main_) {
        main_->move(topLeft);
    }
}

} // namespace wendlow
