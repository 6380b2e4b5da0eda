#pragma once

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace wendlow {

// The mood and the weather of an entry are free text: a pupil picks an item of the editor's
// list or types anything. A review sorts them into a few kinds: the list's items, then "其他"
// for whatever none of them names. A kind is a position in kinds().
class EntryKinds {
  public:
    // A word that points to a kind wherever it stands in a text ("超级开心"), or only when it is
    // the whole text ("好").
    struct Word {
        const char* text; // UTF-8
        int kind;
        bool whole = false;
    };

    EntryKinds(QStringList items, std::span<const Word> words);

    // The editor's list, in its order.
    const QStringList& items() const { return items_; }
    // The items, then "其他".
    const QStringList& kinds() const { return kinds_; }
    int other() const { return static_cast<int>(items_.size()); }
    int count() const { return static_cast<int>(kinds_.size()); }

    // The kind of a mood or weather as written. An item is its own kind; otherwise the word that
    // stands first in the text decides ("晴转多云" is 晴朗, "不开心" is 难过, not 开心), the longer
    // of two at the same place; no word at all is "其他". Blanks around the text do not count.
    int kindOf(const QString& text) const;

  private:
    struct Known {
        QString text;
        int kind;
        bool whole;
    };
    QStringList items_;
    QStringList kinds_;
    std::vector<Known> words_;
};

// The moods of the editor's list: 开心 不错 兴奋 高兴 还可以 难过 生气 有点累 害怕.
const EntryKinds& moodKinds();
// The weathers of the editor's list: 随人而异 晴朗 多云 阴天 下雨 下雪 刮风.
const EntryKinds& weatherKinds();

} // namespace wendlow
