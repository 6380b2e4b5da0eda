#include "entry_controller.h"

#include "damaged_book.h"

namespace wendlow {

bool holdsWriting(const DiaryEntry& entry) {
    return !entry.content.isEmpty() || (!entry.title.isEmpty() && entry.title != gbk("我的一天"));
}

EntryController::EntryController(BookSession& book, MessageBoxes& boxes, EntryEditor& editor,
                                 QObject* parent)
    : QObject(parent), book_(book), boxes_(boxes), editor_(editor) {
    connect(&book_, &BookSession::bookChanged, this, &EntryController::forgetOtherBooks);
    connect(&book_, &BookSession::recordChanged, this, &EntryController::forgetOtherBooks);
}

void EntryController::forgetOtherBooks() {
    if (opened_ && opened_->book != book_.name()) {
        opened_.reset();
    }
}

bool EntryController::openedHere() const {
    return opened_ && opened_->book == book_.name();
}

bool EntryController::openedUnchanged(const DiaryEntry& shown) {
    if (!openedHere()) {
        return false;
    }
    const KeyedEntry stored = book_.readEntry(opened_->key);
    return stored.outcome == EntryOutcome::Done && stored.entry == shown;
}

void EntryController::startNewPage() {
    opened_.reset();
    editor_.clear();
}

Text EntryController::writeFailureMessage(const Text& usual) const {
    const std::optional<DiaryStore::FileCheck> damaged = book_.foundDamaged();
    return damaged ? damagedBookRefusal(*damaged) : usual;
}

void EntryController::newEntry() {
    const DiaryEntry current = editor_.entry();
    if (current.isEmpty()) {
        // Whatever comes next is a new entry, not the one opened before.
        opened_.reset();
        return;
    }
    if (!openedHere() && !holdsWriting(current)) {
        // A page with nothing written on it is not worth a question, nor an entry.
        startNewPage();
        return;
    }
    if (openedUnchanged(current)) {
        // It is in the book as it stands: nothing to save, and no copy of it.
        startNewPage();
        return;
    }
    if (openedHere()) {
        if (storeShown() == Stored::Yes) {
            startNewPage();
        }
        return;
    }
    if (boxes_.show(gbk("刚刚写的日记还没保存呢！点击确定保存"), MessageBoxes::OkCancel) !=
        MessageBoxes::AnsweredOk) {
        return;
    }
    const bool saved = book_.appendEntry(current);
    if (saved) {
        emit entryStored();
    }
    boxes_.show(saved ? gbk("保存成功！") : writeFailureMessage(gbk("保存失败！")),
                MessageBoxes::Ok);
    // What could not be saved stays on screen, so it can be saved again.
    if (saved) {
        startNewPage();
    }
}

void EntryController::saveEntry() {
    if (!openedHere() && !holdsWriting(editor_.entry())) {
        // An untouched page would be stored as an empty "我的一天".
        boxes_.show(gbk("这一页还什么都没写呢，没有要保存的日记哦！"), MessageBoxes::Ok);
        return;
    }
    if (storeShown() == Stored::Yes) {
        startNewPage();
    }
}

bool EntryController::mayLeaveEntry() {
    const DiaryEntry current = editor_.entry();
    if (!holdsWriting(current) || openedUnchanged(current)) {
        return true;
    }
    switch (boxes_.show(gbk("刚刚写的日记还没保存呢！要先把它保存起来吗？\r\n"
                            "点“是”保存，点“否”不要它了，点“取消”接着写。"),
                        MessageBoxes::YesNoCancel)) {
    case MessageBoxes::AnsweredYes:
        return storeShown() == Stored::Yes;
    case MessageBoxes::AnsweredNo:
        return true;
    default:
        return false;
    }
}

EntryController::Stored EntryController::storeShown() {
    if (openedHere()) {
        const int answer =
            boxes_.show(gbk("这篇日记是从往事登记里打开的。要用现在的内容替换原来那篇吗？"),
                        MessageBoxes::YesNoCancel);
        if (answer == MessageBoxes::AnsweredYes) {
            return replaceOpenedEntry() ? Stored::Yes : Stored::No;
        }
        if (answer != MessageBoxes::AnsweredNo) {
            return Stored::Cancelled;
        }
    }
    if (!book_.appendEntry(editor_.entry())) {
        // What could not be saved stays on screen, so it can be saved again.
        boxes_.show(writeFailureMessage(gbk("对不起！日记无法写入数据库！")), MessageBoxes::Ok);
        return Stored::No;
    }
    emit entryStored();
    boxes_.show(gbk("恭喜你！写完了一篇日记！"), MessageBoxes::Ok);
    return Stored::Yes;
}

bool EntryController::replaceOpenedEntry() {
    switch (book_.replaceEntry(opened_->key, editor_.entry())) {
    case EntryOutcome::Done:
        emit entryStored();
        boxes_.show(gbk("原来那篇日记已经换成了现在的内容！"), MessageBoxes::Ok);
        return true;
    case EntryOutcome::Gone:
        // Never written elsewhere: the editor keeps the entry, and the next save adds it anew.
        opened_.reset();
        boxes_.show(gbk("原来那篇日记已经不在日记本里了，没有替换。再按一次“保存文件”"
                        "就可以把它存成一篇新的日记。"),
                    MessageBoxes::Ok);
        return false;
    case EntryOutcome::Unavailable:
    case EntryOutcome::Failed:
    case EntryOutcome::Damaged:
        boxes_.show(writeFailureMessage(gbk("对不起！日记无法写入数据库！")), MessageBoxes::Ok);
        return false;
    }
    return false;
}

} // namespace wendlow
