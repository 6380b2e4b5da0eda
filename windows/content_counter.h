#pragma once

#include "character_count.h"

#include <QObject>
#include <QString>

#include <memory>

class QLabel;
class QPlainTextEdit;

namespace wendlow {

// "汉字 120 · 共 150 字", and with a daily goal " / 目标 300".
QString countLabelText(const CharacterCount& count, qint32 goal);

// Shows in a label how much a content box holds, while the pupil types. Each paragraph (block)
// of the box keeps its own count, and a change counts again only the paragraphs it touched: a
// keystroke costs the same in a long entry as in a short one.
class ContentCounter final : public QObject {
    Q_OBJECT
  public:
    ContentCounter(QPlainTextEdit* box, QLabel* label);

    // The book's daily goal in characters; 0 for none.
    void setGoal(qint32 goal);
    // Counts every paragraph again and shows it.
    void refresh();
    const CharacterCount& count() const { return *total_; }

  private:
    void contentsChange(int position, int charsRemoved, int charsAdded);
    void show();

    QPlainTextEdit* box_;
    QLabel* label_;
    // Shared with the paragraphs' counts, which take themselves off it when their paragraph
    // goes, whoever goes first.
    std::shared_ptr<CharacterCount> total_ = std::make_shared<CharacterCount>();
    qint32 goal_ = 0;
};

} // namespace wendlow
