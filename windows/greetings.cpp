#include "greetings.h"

namespace wendlow {

std::optional<Text> greetingWord(int hour) {
    // Later rules win where several hold: 19 is still evening's "傍晚", from 20 on "晚上".
    std::optional<Text> word;
    if (hour < 6) {
        word = gbk("凌晨好啊，");
    }
    // Six o'clock had no word, and the past-entries window showed the bare text "标签" for
    // that hour.
    if (hour == 6) {
        word = gbk("早上好啊，");
    }
    if (hour >= 7 && hour <= 11) {
        word = gbk("上午好啊，");
    }
    if (hour == 12) {
        word = gbk("中午好啊，");
    }
    if (hour > 12) {
        word = gbk("下午好啊，");
    }
    if (hour > 18) {
        word = gbk("傍晚好啊，");
    }
    if (hour > 19) {
        word = gbk("晚上好啊，");
    }
    return word;
}

Text mainGreetingText(const Text& word, const Text& owner, const Text& tail) {
    return word + owner + tail;
}

Greeted greetedNow(const ProgramState& state) {
    return {state.ownerName(), state.bookName(), state.entryCountText()};
}

Text pastEntriesGreetingText(const Text& word, const Greeted& greeted) {
    return word + greeted.owner + gbk("！你在<《") + greeted.book + gbk("》日记本中写了") +
           greeted.entryCount + gbk("篇日记啦！");
}

} // namespace wendlow
