#include "entry_draft.h"

#include "main_window.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace wendlow {

EntryDraft::EntryDraft(MainWindow& window, BookSession& book, const DataContext& data,
                       MessageBoxes& boxes)
    : QObject(&window), window_(window), openBook_(book), boxes_(boxes), drafts_(data) {
    window.installEventFilter(this);
    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, &EntryDraft::write);
    noteTimer_.setSingleShot(true);
    noteTimer_.setInterval(kNoteMs);
    connect(&noteTimer_, &QTimer::timeout, this, [this] {
        if (note_) {
            note_->hide();
        }
    });
    for (const FieldControl& control : window.fieldControls()) {
        whenTextChanges(control.control, this, [this] { editorChanged(); });
    }
    connect(&window.controller(), &EntryController::entryStored, this, &EntryDraft::forgetStored);
    connect(&book, &BookSession::bookChanged, this, &EntryDraft::restoreForCurrentBook);
    connect(&book, &BookSession::recordChanged, this, &EntryDraft::recordChanged);
    connect(&book, &BookSession::bookDeleted, this, &EntryDraft::bookDeleted);
}

void EntryDraft::bookDeleted(const BookRecord& deleted) {
    if (book_.isEmpty() || book_ != deleted.name) {
        return;
    }
    // The pupil was told, when asked, that the writing goes with the book. Kept, it would be
    // saved into the next book, or come back in a new book of the same name.
    timer_.stop();
    pending_ = false;
    drafts_.drop(book_);
    book_.clear();
    quiet_ = true;
    window_.clearEditor();
    quiet_ = false;
}

void EntryDraft::recordChanged(const BookRecord& before) {
    if (before.name != openBook_.name()) {
        bookRenamed(before.name, openBook_.name());
    }
}

bool EntryDraft::nothingTyped() const {
    const QString title = window_.titleEdit()->text();
    return (title.isEmpty() || title == QStringLiteral("我的一天")) &&
           window_.contentEdit()->document()->isEmpty();
}

// Runs at every key typed, so it only notes the change; the timer writes. The timer is not
// started again by later changes, so a long spell of typing is written every kDelayMs.
void EntryDraft::editorChanged() {
    if (finished_ || quiet_) {
        return;
    }
    if (nothingTyped()) {
        timer_.stop();
        pending_ = false;
        if (!book_.isEmpty()) {
            drafts_.drop(book_);
            book_.clear();
        }
        return;
    }
    if (book_.isEmpty()) {
        book_ = openBook_.name();
    }
    pending_ = true;
    if (!timer_.isActive()) {
        timer_.start();
    }
}

void EntryDraft::forgetStored() {
    timer_.stop();
    pending_ = false;
    // The book it was begun in stays its book: the editor is emptied field by field next, and
    // a half-emptied editor must not start a draft in another book (and later drop that one).
    if (!book_.isEmpty()) {
        drafts_.drop(book_);
    }
}

void EntryDraft::write() {
    timer_.stop();
    if (!pending_ || book_.isEmpty()) {
        return;
    }
    const std::optional<OpenedEntry>& opened = window_.openedEntry();
    const std::optional<RecordKey> openedFrom =
        opened && opened->book == book_ ? std::optional(opened->key) : std::nullopt;
    // A write that fails (a full disk) is tried again at the next change or at the end.
    pending_ = !drafts_.keep(book_, window_.entry(), openedFrom);
}

bool EntryDraft::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_ || event->type() != QEvent::Close || finished_) {
        return false;
    }
    keepNow();
    if (!pending_ || nothingTyped()) {
        return false;
    }
    const int answer =
        boxes_.show(gbk("刚写的日记没办法保存成草稿（可能是磁盘满了，或者文件不能写入）。"
                        "现在关掉的话，这篇日记就丢了！\r\n"
                        "还要关掉吗？点“取消”留下来，先用“保存文件”把它保存好。"),
                    MessageBoxes::OkCancel);
    if (answer == MessageBoxes::AnsweredOk) {
        return false;
    }
    event->ignore();
    return true;
}

void EntryDraft::keepNow() {
    if (!finished_) {
        write();
    }
}

void EntryDraft::finish() {
    keepNow();
    finished_ = true;
}

void EntryDraft::bookRenamed(const Text& from, const Text& to) {
    if (book_ == from) {
        book_ = to;
    }
}

bool EntryDraft::restoreForCurrentBook() {
    if (finished_ || !nothingTyped()) {
        return false;
    }
    const std::optional<EntryDrafts::Draft> draft = drafts_.find(openBook_.name());
    if (!draft) {
        return false;
    }
    quiet_ = true;
    if (draft->openedFrom) {
        // Still an entry opened from the list: saving it offers to replace that entry.
        window_.setOpenedEntry(draft->entry, OpenedEntry{openBook_.name(), *draft->openedFrom});
    } else {
        window_.setEntry(draft->entry);
    }
    quiet_ = false;
    book_ = openBook_.name();
    pending_ = false;
    showNote();
    return true;
}

void EntryDraft::showNote() {
    if (!note_) {
        note_ = new QLabel(QStringLiteral("已经找回上次没有保存的日记，可以接着写啦！"), &window_);
        note_->setObjectName(QStringLiteral("标签_恢复提示"));
        note_->setAlignment(Qt::AlignCenter);
        note_->setStyleSheet(QStringLiteral("QLabel { background: #fff6bf; color: #5a4500; "
                                            "border: 1px solid #e0c341; border-radius: 4px; }"));
        // Over the foot of the content box, clear of the text put back; it takes neither
        // clicks nor the focus.
        note_->setGeometry(106, 508, 300, 26);
        note_->setAttribute(Qt::WA_TransparentForMouseEvents);
        note_->setFocusPolicy(Qt::NoFocus);
    }
    note_->show();
    note_->raise();
    noteTimer_.start();
}

} // namespace wendlow
