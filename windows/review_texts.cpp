/*
 * Turns a HolidayReview into the Chinese text the review shows: dates and weekdays, the heading's
 * span and progress, the run summaries, the notes under the sheet, a spoken message for each of
 * the sheet's six parts and the values and captions of the numbers row. Shared pieces come from
 * the helpers in the unnamed namespace: kind counts sorted most first, titles in 《》, kind names
 * with a fallback, the most written day and the favourite mood of a stretch of days. Every
 * function only reads the review and returns new strings, so they can be called in any order.
 */
#include "review_texts.h"

#include "entry_kinds.h"
#include "text.h"

#include <algorithm>
#include <numeric>

namespace wendlow {

namespace {

// Missed days named one by one in the calendar's message; the table lists them all.
constexpr int kMissedDaysNamed = 10;

// The kinds counted, most first (the earlier kind first among equals): "开心12天，难过2天".
QString countsText(const EntryKinds& kinds, const std::vector<int>& counts) {
    // Sorts indices, not counts, so each count keeps its kind; the stable sort leaves equal counts
    // in kind order, e.g. counts {3,5,3} give order 1,0,2.
    std::vector<int> order(counts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&counts](int a, int b) {
        return counts[static_cast<size_t>(a)] > counts[static_cast<size_t>(b)];
    });
    QStringList parts;
    for (const int kind : order) {
        // Kinds never counted are left out, so all zero counts give an empty string, which the two
        // count messages replace with their own words.
        if (const int days = counts[static_cast<size_t>(kind)]; days > 0) {
            parts << kinds.kinds()[kind] + QString::number(days) + QStringLiteral("天");
        }
    }
    return parts.join(QStringLiteral("，"));
}

QString titleText(const Text& title) {
    return QStringLiteral("《") + toUnicode(title).simplified() + QStringLiteral("》");
}

QString kindText(const EntryKinds& kinds, std::optional<int> kind) {
    return kind ? kinds.kinds()[*kind] : QStringLiteral("还没有");
}

// The day of the holiday with the most characters, the first of equals; nothing without any.
const HolidayReview::Day* mostWrittenDay(const HolidayReview& review) {
    // The comparison is a strict less, so max_element keeps the first of equal maxima, the earlier
    // day.
    const auto most =
        std::max_element(review.days.begin(), review.days.end(),
                         [](const HolidayReview::Day& a, const HolidayReview::Day& b) {
                             return a.characters < b.characters;
                         });
    // No days, or a most of zero characters, both mean nothing was written, and callers get null.
    return most == review.days.end() || most->characters == 0 ? nullptr : &*most;
}

// The favourite mood of some of the holiday's days: "前7天最多的是开心".
QString partText(const HolidayReview& review, const QString& part, int first, int last) {
    // `part` carries one %1 for the number of days, e.g. first 0 and last 6 give 7.
    const QString days = part.arg(last - first + 1);
    // When no mood comes up in the stretch, the stretch is reported as having no diary.
    const std::optional<int> favourite = mostCounted(moodDaysBetween(review, first, last));
    if (!favourite) {
        return days + QStringLiteral("没有写日记");
    }
    return days + QStringLiteral("最多的是") + moodKinds().kinds()[*favourite];
}

} // namespace

QString dayText(QDate day, bool withYear) {
    const QString monthDay = QStringLiteral("%1月%2日").arg(day.month()).arg(day.day());
    return withYear ? QString::number(day.year()) + QStringLiteral("年") + monthDay : monthDay;
}

QString weekdayText(QDate day) {
    static const char16_t* const names[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};
    // dayOfWeek counts Monday as 1 through Sunday as 7, hence the minus one into the names.
    return QStringLiteral("星期") + QString::fromUtf16(names[day.dayOfWeek() - 1]);
}

QString spanText(const HolidayReview& review) {
    const QDate first = review.firstDay();
    // The last day is the first plus holidayDays minus one; its year is shown only when it differs
    // from the first day's, as for a holiday across the new year.
    const QDate last = review.firstDay().addDays(review.holidayDays - 1);
    const QString end = last.isValid()
                            ? QStringLiteral("到") + dayText(last, last.year() != first.year())
                            : QString();
    return dayText(first, true) + end + QStringLiteral("，一共") +
           QString::number(review.holidayDays) + QStringLiteral("天");
}

QString progressText(const HolidayReview& review) {
    if (review.today < review.firstDay()) {
        // Before the holiday the text counts the days until it starts.
        return QStringLiteral("假期还有%1天开始").arg(review.today.daysTo(review.firstDay()));
    }
    // Not before the holiday and today not among its days means it is over; cutShort picks the
    // wording for a holiday longer than the days looked at.
    if (!review.todayAt) {
        return review.cutShort ? QStringLiteral("假期已经过了一年多了")
                               : QStringLiteral("假期已经结束了");
    }
    // todayAt is a zero-based index: todayAt 4 in a 30-day holiday gives day 5 with 25 left.
    const int day = *review.todayAt + 1;
    const int left = review.holidayDays - day;
    if (left == 0) {
        return QStringLiteral("今天是假期的最后一天");
    }
    return QStringLiteral("今天是假期的第%1天，还有%2天").arg(day).arg(left);
}

QString currentRunText(const HolidayReview& review) {
    if (review.currentRun > 0) {
        return QStringLiteral("连续写了%1天！").arg(review.currentRun);
    }
    if (review.today < review.firstDay()) {
        return QStringLiteral("假期还没开始");
    }
    if (!review.todayAt) {
        return QStringLiteral("假期结束了");
    }
    return QStringLiteral("今天写一篇，开始连续写吧！");
}

QString longestRunText(const HolidayReview& review) {
    // The start is needed below, so a length without a start is reported as no run.
    if (review.longestRun == 0 || !review.longestRunStart) {
        return QStringLiteral("假期里还没有写日记");
    }
    const QDate first = *review.longestRunStart;
    // A one-day run names one date; a run of 3 from day d names d to d plus 2.
    const QString days = review.longestRun == 1 ? dayText(first)
                                                : dayText(first) + QStringLiteral("到") +
                                                      dayText(first.addDays(review.longestRun - 1));
    return QStringLiteral("最长连续写了%1天（%2）").arg(review.longestRun).arg(days);
}

QStringList reviewNotes(const HolidayReview& review) {
    QStringList notes;
    // A holiday taken to start today is explained by whether any entries exist at all.
    if (review.startsToday) {
        notes << (review.entries == 0 ? QStringLiteral("还没有写日记，假期从今天算起。")
                                      : QStringLiteral("日记里还没有写明日期，假期从今天算起。"));
    }
    if (review.entriesOutside > 0) {
        notes << QStringLiteral("另有%1篇日记不在这个假期的日子里（日期在假期外或看不出日期），"
                                "只算在总数里，日历上没有。")
                     .arg(review.entriesOutside);
    }
    if (review.cutShort) {
        notes << QStringLiteral("假期有%1天，这里只看前%2天。")
                     .arg(review.holidayDays)
                     .arg(HolidayReview::kMostDays);
    }
    return notes;
}

QString calendarMessage(const HolidayReview& review) {
    QString text =
        QStringLiteral("假期日历：%1天里写了%2天").arg(review.length()).arg(review.daysWritten);
    if (review.currentRun > 0) {
        text += QStringLiteral("，连续写了%1天").arg(review.currentRun);
    }
    if (review.longestRun > 0) {
        text += QStringLiteral("，最长连续写了%1天").arg(review.longestRun);
    }
    text += QStringLiteral("。");
    if (!review.missedDays.empty()) {
        QStringList days;
        for (const QDate& day : review.missedDays) {
            // Once ten days are named, the tenth gets 等 and the loop stops, while the count still
            // gives every missed day.
            if (days.size() == kMissedDaysNamed) {
                days.last() += QStringLiteral("等");
                break;
            }
            days << dayText(day);
        }
        text += QStringLiteral("漏写了%1天：").arg(review.missedDays.size()) +
                days.join(QStringLiteral("、")) + QStringLiteral("。");
    } else if (review.today > review.firstDay()) {
        text += QStringLiteral("一天也没有漏写。");
    }
    return text;
}

QString moodDaysMessage(const HolidayReview& review) {
    // Searching from the back finds the last day with an entry; none means nothing was written in
    // the holiday.
    const auto lastWritten =
        std::find_if(review.days.rbegin(), review.days.rend(),
                     [](const HolidayReview::Day& day) { return day.entries > 0; });
    if (lastWritten == review.days.rend()) {
        return QStringLiteral("每天的心情：假期里还没有写日记。");
    }
    // The days so far, in two halves: those still to come say nothing yet.
    int last = review.length() - 1;
    if (review.todayAt) {
        last = *review.todayAt;
    }
    QStringList parts;
    if (last > 0) {
        // last 6 gives middle 3: days 0 to 3 and 4 to 6; with last 0 only today counts, so no
        // halves are given.
        const int middle = last / 2;
        parts << partText(review, QStringLiteral("前%1天"), 0, middle)
              << partText(review, QStringLiteral("后%1天"), middle + 1, last);
    }
    parts << QStringLiteral("最后写的一天（%1）心情是%2")
                 .arg(dayText(lastWritten->date), moodKinds().kinds()[*lastWritten->mood]);
    return QStringLiteral("每天的心情：") + parts.join(QStringLiteral("，")) + QStringLiteral("。");
}

QString moodCountsMessage(const HolidayReview& review) {
    const QString counts = countsText(moodKinds(), review.moodDays);
    return QStringLiteral("心情：") +
           (counts.isEmpty() ? QStringLiteral("还没有记下哪一天的心情") : counts) +
           QStringLiteral("。");
}

QString weatherCountsMessage(const HolidayReview& review) {
    const QString counts = countsText(weatherKinds(), review.weatherDays);
    return QStringLiteral("天气：") +
           (counts.isEmpty() ? QStringLiteral("还没有记下哪一天的天气") : counts) +
           QStringLiteral("。");
}

QString charactersMessage(const HolidayReview& review, std::optional<int> dailyGoal) {
    const HolidayReview::Day* most = mostWrittenDay(review);
    if (!most) {
        return QStringLiteral("每天写的字：假期里还没有写字。");
    }
    // The total is summed in 64 bits; reached counts the days at or above the goal.
    qint64 total = 0;
    int reached = 0;
    for (const HolidayReview::Day& day : review.days) {
        total += day.characters;
        if (dailyGoal && day.characters >= *dailyGoal) {
            ++reached;
        }
    }
    // The average covers only written days and rounds down: 1000 characters over 3 days gives 333.
    const qint64 average = review.daysWritten > 0 ? total / review.daysWritten : 0;
    QString message = QStringLiteral("每天写的字：假期里一共写了%1字，写了的日子平均每天%2字，"
                                     "最多的是%3，写了%4字。")
                          .arg(total)
                          .arg(average)
                          .arg(dayText(most->date))
                          .arg(most->characters);
    // The goal sentence appears only when the book sets a goal.
    if (dailyGoal) {
        message += QStringLiteral("目标是每天%1字，%2天达到了目标。").arg(*dailyGoal).arg(reached);
    }
    return message;
}

QString numbersMessage(const HolidayReview& review) {
    QStringList parts;
    parts
        << QStringLiteral("日记%1篇").arg(review.entries)
        << QStringLiteral("写了%1天，假期一共%2天").arg(review.daysWritten).arg(review.holidayDays)
        << QStringLiteral("一共写了%1字").arg(review.characters);
    // The longest entry is named only when there is one.
    if (review.longestEntry) {
        parts << QStringLiteral("最长的一篇是%1，%2字")
                     .arg(titleText(review.longestEntry->title))
                     .arg(review.longestEntry->characters);
    }
    parts << QStringLiteral("最爱的心情：") + kindText(moodKinds(), review.favouriteMood)
          << QStringLiteral("最常见的天气：") + kindText(weatherKinds(), review.commonWeather);
    return QStringLiteral("数字：") + parts.join(QStringLiteral("；")) + QStringLiteral("。");
}

std::vector<ReviewNumber> reviewNumbers(const HolidayReview& review) {
    // Without a longest entry the value reads 还没有 and the caption carries no title.
    const QString longest = review.longestEntry
                                ? QStringLiteral("%1字").arg(review.longestEntry->characters)
                                : QStringLiteral("还没有");
    const QString longestCaption =
        review.longestEntry ? QStringLiteral("最长的一篇") + titleText(review.longestEntry->title)
                            : QStringLiteral("最长的一篇");
    return {
        {QStringLiteral("%1篇").arg(review.entries), QStringLiteral("日记")},
        {QStringLiteral("%1天").arg(review.daysWritten),
         QStringLiteral("写了（假期%1天）").arg(review.holidayDays)},
        {QStringLiteral("%1字").arg(review.characters), QStringLiteral("一共写的字")},
        {longest, longestCaption},
        {kindText(moodKinds(), review.favouriteMood), QStringLiteral("最爱的心情")},
        {kindText(weatherKinds(), review.commonWeather), QStringLiteral("最常见的天气")},
    };
}

QString dayEntriesText(const HolidayReview& review, const HolidayReview::Day& day) {
    // A day's label goes by its entries first, then whether it lies before, on or after today.
    if (day.entries > 0) {
        return QStringLiteral("%1篇").arg(day.entries);
    }
    if (day.date < review.today) {
        return QStringLiteral("漏写");
    }
    return day.date == review.today ? QStringLiteral("今天还没写") : QStringLiteral("还没到");
}

} // namespace wendlow
