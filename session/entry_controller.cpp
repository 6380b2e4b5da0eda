#include "entry_controller.h"

#include "damaged_book.h"

namespace wendlow {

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
    if (boxes_.show(gbk("刚刚写的日记还没保存呢！点击确定保存"), MessageBoxes::OkCancel) !=
        MessageBoxes::AnsweredOk) {
        return;
    }
    const bool saved = book_.appendEntry(current);
    boxes_.show(saved ? gbk("保存成功！") : writeFailureMessage(gbk("保存失败！")),
                MessageBoxes::Ok);
    // What could not be saved stays on screen, so it can be saved again.
    if (saved) {
        opened_.reset();
        editor_.clear();
    }
}

void EntryController::saveEntry() {
    if (opened_ && opened_->book == book_.name()) {
        const int answer =
            boxes_.show(gbk("这篇日记是从往事登记里打开的。要用现在的内容替换原来那篇吗？"),
                        MessageBoxes::YesNoCancel);
        if (answer == MessageBoxes::AnsweredYes) {
            replaceOpenedEntry();
            return;
        }
        if (answer != MessageBoxes::AnsweredNo) {
            return;
        }
    }
    if (!book_.appendEntry(editor_.entry())) {
        // What could not be saved stays on screen, so it can be saved again.
        boxes_.show(writeFailureMessage(gbk("对不起！日记无法写入数据库！")), MessageBoxes::Ok);
        return;
    }
    boxes_.show(gbk("恭喜你！写完了一篇日记！"), MessageBoxes::Ok);
    opened_.reset();
    editor_.clear();
}

void EntryController::replaceOpenedEntry() {
    switch (book_.replaceEntry(opened_->key, editor_.entry())) {
    case EntryOutcome::Done:
        boxes_.show(gbk("原来那篇日记已经换成了现在的内容！"), MessageBoxes::Ok);
        opened_.reset();
        editor_.clear();
        return;
    case EntryOutcome::Gone:
        // Never written elsewhere: the editor keeps the entry, and the next save adds it anew.
        opened_.reset();
        boxes_.show(gbk("原来那篇日记已经不在日记本里了，没有替换。再按一次“保存文件”"
                        "就可以把它存成一篇新的日记。"),
                    MessageBoxes::Ok);
        return;
    case EntryOutcome::Unavailable:
    case EntryOutcome::Failed:
    case EntryOutcome::Damaged:
        boxes_.show(writeFailureMessage(gbk("对不起！日记无法写入数据库！")), MessageBoxes::Ok);
        return;
    }
}

} // namespace wendlow
