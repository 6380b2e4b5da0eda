#include "entry_kinds.h"

namespace wendlow {

namespace {

enum Mood { Happy, Fine, Excited, Glad, SoSo, Sad, Angry, Tired, Afraid };
enum Weather { Varies, Sunny, Cloudy, Overcast, Rain, Snow, Wind };

// What pupils write besides the items. A word that begins with another kind's word is listed
// whole ("不开心", "惊喜"), so that the first place in the text takes the longer word.
constexpr EntryKinds::Word kMoodWords[] = {
    {"快乐", Happy},    {"快活", Happy},   {"愉快", Happy},    {"开森", Happy},   {"哈哈", Happy},
    {"嘻嘻", Happy},    {"幸福", Happy},   {"乐呵", Happy},    {"挺好", Fine},    {"很好", Fine},
    {"真好", Fine},     {"蛮好", Fine},    {"好", Fine, true}, {"激动", Excited}, {"期待", Excited},
    {"惊喜", Excited},  {"太棒", Excited}, {"超棒", Excited},  {"欢喜", Glad},    {"欢乐", Glad},
    {"喜悦", Glad},     {"欣喜", Glad},    {"喜欢", Glad},     {"还行", SoSo},    {"还好", SoSo},
    {"一般", SoSo},     {"平静", SoSo},    {"平常", SoSo},     {"普通", SoSo},    {"凑合", SoSo},
    {"马马虎虎", SoSo}, {"可以", SoSo},    {"伤心", Sad},      {"悲伤", Sad},     {"哭", Sad},
    {"不开心", Sad},    {"不太开心", Sad}, {"不高兴", Sad},    {"不太高兴", Sad}, {"不快乐", Sad},
    {"不好", Sad},      {"不太好", Sad},   {"郁闷", Sad},      {"失落", Sad},     {"难受", Sad},
    {"委屈", Sad},      {"孤单", Sad},     {"孤独", Sad},      {"想家", Sad},     {"沮丧", Sad},
    {"失望", Sad},      {"遗憾", Sad},     {"愤怒", Angry},    {"气死", Angry},   {"气愤", Angry},
    {"恼火", Angry},    {"火大", Angry},   {"烦", Angry},      {"讨厌", Angry},   {"不爽", Angry},
    {"累", Tired},      {"疲", Tired},     {"困", Tired},      {"乏", Tired},     {"没劲", Tired},
    {"没精神", Tired},  {"怕", Afraid},    {"紧张", Afraid},   {"担心", Afraid},  {"恐", Afraid},
    {"吓", Afraid},     {"不安", Afraid},  {"慌", Afraid},
};

constexpr EntryKinds::Word kWeatherWords[] = {
    {"晴", Sunny},    {"阳光", Sunny},  {"太阳", Sunny},  {"云", Cloudy},
    {"阴", Overcast}, {"雾", Overcast}, {"霾", Overcast}, {"雨", Rain},
    {"雷", Rain},     {"雪", Snow},     {"风", Wind},     {"沙尘", Wind},
};

} // namespace

EntryKinds::EntryKinds(QStringList items, std::span<const Word> words)
    : items_(std::move(items)), kinds_(items_ + QStringList{QStringLiteral("其他")}) {
    // Every item is a word of its own kind too ("有点开心" is 开心); the whole item wins over a
    // shorter word inside it ("有点累" is not 累 at the second place but itself at the first).
    words_.reserve(static_cast<size_t>(items_.size()) + words.size());
    for (int i = 0; i < items_.size(); ++i) {
        words_.push_back({items_[i], i, false});
    }
    for (const Word& word : words) {
        words_.push_back({QString::fromUtf8(word.text), word.kind, word.whole});
    }
}

int EntryKinds::kindOf(const QString& text) const {
    const QString written = text.trimmed();
    int kind = other();
    qsizetype first = written.size();
    qsizetype longest = 0;
    for (const Known& word : words_) {
        if (word.whole) {
            if (written == word.text) {
                return word.kind;
            }
            continue;
        }
        const qsizetype at = written.indexOf(word.text);
        if (at >= 0 && (at < first || (at == first && word.text.size() > longest))) {
            first = at;
            longest = word.text.size();
            kind = word.kind;
        }
    }
    return kind;
}

const EntryKinds& moodKinds() {
    static const EntryKinds kinds(
        {QStringLiteral("开心"), QStringLiteral("不错"), QStringLiteral("兴奋"),
         QStringLiteral("高兴"), QStringLiteral("还可以"), QStringLiteral("难过"),
         QStringLiteral("生气"), QStringLiteral("有点累"), QStringLiteral("害怕")},
        kMoodWords);
    return kinds;
}

const EntryKinds& weatherKinds() {
    static const EntryKinds kinds({QStringLiteral("随人而异"), QStringLiteral("晴朗"),
                                   QStringLiteral("多云"), QStringLiteral("阴天"),
                                   QStringLiteral("下雨"), QStringLiteral("下雪"),
                                   QStringLiteral("刮风")},
                                  kWeatherWords);
    return kinds;
}

} // namespace wendlow
