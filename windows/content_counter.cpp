#include "content_counter.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace wendlow {

namespace {

// A paragraph's own count, kept with the paragraph. The document deletes it with its paragraph
// (a deleted line, a cleared box), and it takes its count off the total then.
class BlockCount final : public QTextBlockUserData {
  public:
    BlockCount(std::shared_ptr<CharacterCount> total, const CharacterCount& own)
        : total_(std::move(total)), own_(own) {
        *total_ += own_;
    }
    ~BlockCount() override { *total_ -= own_; }
    BlockCount(const BlockCount&) = delete;
    BlockCount& operator=(const BlockCount&) = delete;

    bool counts(const std::shared_ptr<CharacterCount>& total) const { return total_ == total; }
    void set(const CharacterCount& own) {
        *total_ -= own_;
        own_ = own;
        *total_ += own_;
    }

  private:
    std::shared_ptr<CharacterCount> total_;
    CharacterCount own_;
};

} // namespace

QString countLabelText(const CharacterCount& count, qint32 goal) {
    QString text = QStringLiteral("汉字 %1 · 共 %2 字").arg(count.chinese).arg(count.all);
    if (goal > 0) {
        text += QStringLiteral(" / 目标 %1").arg(goal);
    }
    return text;
}

ContentCounter::ContentCounter(QPlainTextEdit* box, QLabel* label)
    : QObject(box), box_(box), label_(label) {
    connect(box_->document(), &QTextDocument::contentsChange, this,
            &ContentCounter::contentsChange);
    refresh();
}

void ContentCounter::setGoal(qint32 goal) {
    goal_ = std::max<qint32>(goal, 0);
    show();
}

void ContentCounter::refresh() {
    contentsChange(0, 0, box_->document()->characterCount());
}

void ContentCounter::contentsChange(int position, int /*charsRemoved*/, int charsAdded) {
    // The paragraphs the changed text now spans; the ones it removed whole took their counts
    // with them.
    const QTextDocument* document = box_->document();
    QTextBlock block = document->findBlock(position);
    QTextBlock last = document->findBlock(position + charsAdded);
    if (!last.isValid()) {
        last = document->lastBlock();
    }
    for (; block.isValid(); block = block.next()) {
        const CharacterCount own = countText(block.text());
        auto* kept = dynamic_cast<BlockCount*>(block.userData());
        if (kept && kept->counts(total_)) {
            kept->set(own);
        } else {
            block.setUserData(new BlockCount(total_, own));
        }
        if (block == last) {
            break;
        }
    }
    show();
}

void ContentCounter::show() {
    label_->setText(countLabelText(*total_, goal_));
}

} // namespace wendlow
