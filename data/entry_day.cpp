#include "entry_day.h"

#include "text.h"

namespace wendlow {

namespace {

// Reads 1 to `maxDigits` decimal digits at `at`, moving past them.
std::optional<int> readNumber(QByteArrayView text, qsizetype& at, int maxDigits) {
    int value = 0;
    int digits = 0;
    while (at < text.size() && digits < maxDigits && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + (text[at] - '0');
        ++at;
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    return value;
}

// Moves past `word` when the text holds it at `at`.
bool skip(QByteArrayView text, qsizetype& at, const Text& word) {
    if (!text.sliced(at).startsWith(word)) {
        return false;
    }
    at += word.size();
    return true;
}

} // namespace

std::optional<QDate> entryDay(QByteArrayView date) {
    static const Text year = gbk("年");
    static const Text month = gbk("月");
    static const Text day = gbk("日");
    qsizetype at = 0;
    const std::optional<int> y = readNumber(date, at, 4);
    if (!y || !skip(date, at, year)) {
        return std::nullopt;
    }
    const std::optional<int> m = readNumber(date, at, 2);
    if (!m || !skip(date, at, month)) {
        return std::nullopt;
    }
    const std::optional<int> d = readNumber(date, at, 2);
    if (!d || !skip(date, at, day)) {
        return std::nullopt;
    }
    const QDate result(*y, *m, *d);
    if (*y < 1 || !result.isValid()) {
        return std::nullopt;
    }
    return result;
}

} // namespace wendlow
