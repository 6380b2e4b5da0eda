#include "entry_day.h"

#include "text.h"

namespace wendlow {

namespace {

// GBK's full-width digits are 0xA3 0xB0 to 0xA3 0xB9.
constexpr char kFullWidthLead = '\xA3';
constexpr unsigned char kFullWidthZero = 0xB0;

// The digit at `at` and how many bytes it takes, or 0 bytes when there is none.
std::pair<int, qsizetype> digitAt(QByteArrayView text, qsizetype at) {
    if (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        return {text[at] - '0', 1};
    }
    if (at + 1 < text.size() && text[at] == kFullWidthLead) {
        const auto trail = static_cast<unsigned char>(text[at + 1]);
        if (trail >= kFullWidthZero && trail <= kFullWidthZero + 9) {
            return {trail - kFullWidthZero, 2};
        }
    }
    return {0, 0};
}

// Reads 1 to `maxDigits` decimal digits at `at`, moving past them. A longer run of digits is no
// number of this kind.
std::optional<int> readNumber(QByteArrayView text, qsizetype& at, int maxDigits) {
    int value = 0;
    int digits = 0;
    while (true) {
        const auto [digit, bytes] = digitAt(text, at);
        if (bytes == 0) {
            break;
        }
        if (digits == maxDigits) {
            return std::nullopt;
        }
        value = value * 10 + digit;
        at += bytes;
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    return value;
}

// Moves past `word` when the text holds it at `at`.
bool skip(QByteArrayView text, qsizetype& at, QByteArrayView word) {
    if (!text.sliced(at).startsWith(word)) {
        return false;
    }
    at += word.size();
    return true;
}

void skipBlanks(QByteArrayView text, qsizetype& at) {
    static const Text wideBlank = gbk("　");
    while (at < text.size()) {
        if (text[at] == ' ' || text[at] == '\t') {
            ++at;
        } else if (!skip(text, at, wideBlank)) {
            return;
        }
    }
}

// "2月14日" or "2月14号" at `at`.
std::optional<std::pair<int, int>> readChineseMonthDay(QByteArrayView text, qsizetype& at) {
    static const Text month = gbk("月");
    static const Text day = gbk("日");
    static const Text dayNumber = gbk("号");
    const std::optional<int> m = readNumber(text, at, 2);
    if (!m || !skip(text, at, month)) {
        return std::nullopt;
    }
    const std::optional<int> d = readNumber(text, at, 2);
    if (!d || !(skip(text, at, day) || skip(text, at, dayNumber))) {
        return std::nullopt;
    }
    return std::pair{*m, *d};
}

// "2010-02-14", "2010/2/14" or "2010.2.14" after the year and its separator: the same
// separator again between month and day.
std::optional<std::pair<int, int>> readNumericMonthDay(QByteArrayView text, qsizetype& at,
                                                       char separator) {
    const std::optional<int> m = readNumber(text, at, 2);
    if (!m || at >= text.size() || text[at] != separator) {
        return std::nullopt;
    }
    ++at;
    const std::optional<int> d = readNumber(text, at, 2);
    // "2010.2.14.5" is no date but a version number.
    if (!d || (at < text.size() && text[at] == separator)) {
        return std::nullopt;
    }
    return std::pair{*m, *d};
}

bool isRealDay(const WrittenDay& day) {
    // A year-less day is checked in a leap year, so that 2月29日 counts.
    return QDate(day.year > 0 ? day.year : 2000, day.month, day.day).isValid();
}

std::optional<QDate> inYear(const WrittenDay& written, int year) {
    const QDate day(year, written.month, written.day);
    if (year < 1 || !day.isValid()) {
        return std::nullopt;
    }
    return day;
}

// The day written at the start of `date`, leaving `at` after it.
std::optional<WrittenDay> readWrittenDay(QByteArrayView date, qsizetype& at) {
    static const Text year = gbk("年");
    skipBlanks(date, at);
    const qsizetype start = at;
    std::optional<std::pair<int, int>> monthDay;
    WrittenDay written;
    if (const std::optional<int> y = readNumber(date, at, 4)) {
        if (*y < 1) {
            return std::nullopt; // there was no year 0
        }
        if (skip(date, at, year)) {
            monthDay = readChineseMonthDay(date, at);
            written.year = *y;
        } else if (at < date.size() && (date[at] == '-' || date[at] == '/' || date[at] == '.')) {
            const char separator = date[at++];
            monthDay = readNumericMonthDay(date, at, separator);
            written.year = *y;
        }
    }
    if (!monthDay) {
        at = start;
        monthDay = readChineseMonthDay(date, at);
        written.year = 0;
    }
    if (!monthDay) {
        return std::nullopt;
    }
    written.month = monthDay->first;
    written.day = monthDay->second;
    if (!isRealDay(written)) {
        return std::nullopt;
    }
    return written;
}

} // namespace

std::optional<WrittenDay> writtenDay(QByteArrayView date) {
    qsizetype at = 0;
    return readWrittenDay(date, at);
}

std::optional<WrittenDay> wholeWrittenDay(QByteArrayView text) {
    qsizetype at = 0;
    const std::optional<WrittenDay> written = readWrittenDay(text, at);
    skipBlanks(text, at);
    return written && at == text.size() ? written : std::nullopt;
}

std::optional<QDate> entryDay(QByteArrayView date) {
    const std::optional<WrittenDay> written = writtenDay(date);
    if (!written || written->year == 0) {
        return std::nullopt;
    }
    return inYear(*written, written->year);
}

std::vector<std::optional<QDate>> entryDays(std::span<const std::optional<WrittenDay>> written,
                                            int yearOfNothingElse) {
    std::vector<std::optional<QDate>> days(written.size());
    // Forward: the year of the last full day seen, carried over the turn of the year.
    std::optional<WrittenDay> before;
    std::vector<size_t> yearless;
    for (size_t i = 0; i < written.size(); ++i) {
        if (!written[i]) {
            continue;
        }
        WrittenDay day = *written[i];
        if (day.year == 0) {
            if (!before) {
                yearless.push_back(i);
                continue;
            }
            day.year = before->year + (day.month < before->month ? 1 : 0);
        }
        days[i] = inYear(day, day.year);
        before = day;
    }
    // Backward, for those before any full day: the year of the first day after them.
    std::optional<WrittenDay> after;
    for (auto it = yearless.rbegin(); it != yearless.rend(); ++it) {
        WrittenDay day = *written[*it];
        if (!after) {
            for (size_t j = *it + 1; j < written.size(); ++j) {
                if (days[j]) {
                    after = WrittenDay{days[j]->year(), days[j]->month(), days[j]->day()};
                    break;
                }
            }
        }
        day.year = after ? after->year - (day.month > after->month ? 1 : 0) : yearOfNothingElse;
        days[*it] = inYear(day, day.year);
        after = day;
    }
    return days;
}

} // namespace wendlow
