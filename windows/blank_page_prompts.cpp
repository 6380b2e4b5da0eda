#include "blank_page_prompts.h"

#include <array>
#include <string_view>

namespace wendlow {

namespace {

// Questions a child can answer in a few sentences; kind, simple, never about marks or chores.
constexpr std::array<std::string_view, 12> everyday = {
    "今天最开心的一件事是什么？",
    "今天学会了什么新本领？",
    "今天和谁一起玩了？玩了什么？",
    "今天吃到了什么好吃的？是什么味道？",
    "今天看到了什么有趣的东西？",
    "今天帮助了谁？他说了什么？",
    "今天读了什么书或故事？最喜欢哪一段？",
    "今天的天气让你想做什么？",
    "今天有没有一件让你惊讶的事？",
    "如果给今天起个名字，你会叫它什么？",
    "今天你想对家里的谁说一声谢谢？为什么？",
    "明天你最想做的一件事是什么？",
};

struct FestivalPrompt {
    std::string_view festival;
    std::string_view question;
};

constexpr std::array<FestivalPrompt, 9> festivals = {{
    {"春节", "今天是春节！你收到了什么祝福？又给谁拜了年？"},
    {"元宵", "今天是元宵节！你吃汤圆了吗？看到花灯了吗？"},
    {"龙抬头", "今天是龙抬头！你听说过这一天的故事吗？"},
    {"端午", "今天是端午节！你吃粽子了吗？最喜欢什么馅的？"},
    {"七夕", "今天是七夕！晚上抬头看星星，你找到了哪些星星？"},
    {"中秋", "今天是中秋节！今晚的月亮是什么样子的？"},
    {"重阳", "今天是重阳节！你为家里的老人做了什么？"},
    {"腊八", "今天是腊八节！你喝到腊八粥了吗？里面有什么？"},
    {"除夕", "今天是除夕！年夜饭有哪些菜？你许了什么新年愿望？"},
}};

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString blankPagePrompt(const QDate& day, const std::optional<QString>& festival) {
    if (festival) {
        for (const FestivalPrompt& prompt : festivals) {
            if (fromUtf8(prompt.festival) == *festival) {
                return fromUtf8(prompt.question);
            }
        }
    }
    // The Julian day steps by one each day, so consecutive days never repeat a question.
    const qint64 julian = day.isValid() ? day.toJulianDay() : 0;
    const auto count = static_cast<qint64>(everyday.size());
    return fromUtf8(everyday[static_cast<std::size_t>(((julian % count) + count) % count)]);
}

} // namespace wendlow
