#pragma once

#include "holiday_review.h"

#include <QString>
#include <QStringList>

#include <optional>

#include <vector>

namespace wendlow {

// What the holiday review says in words: on its sheet, as the charts' accessible names and in
// its tables. Every text is made from a HolidayReview alone.

// "1月10日"; with the year when `withYear`.
QString dayText(QDate day, bool withYear = false);
// "星期五"
QString weekdayText(QDate day);

// "2025年1月10日到2月9日，一共31天"
QString spanText(const HolidayReview& review);
// Where today stands: "今天是假期的第24天，还有7天", "假期还有3天开始", "假期已经结束了".
QString progressText(const HolidayReview& review);
// "连续写了5天！", or what to do when no run is going.
QString currentRunText(const HolidayReview& review);
// "最长连续写了8天（1月12日到1月19日）"
QString longestRunText(const HolidayReview& review);
// Why some entries are not in the calendar, and a holiday cut to a year; empty when neither.
QStringList reviewNotes(const HolidayReview& review);

// The charts' messages, which are also their accessible names: "心情：开心12天，难过2天。"
QString calendarMessage(const HolidayReview& review);
// The days so far in two halves, each with its favourite mood, and the last day written.
QString moodDaysMessage(const HolidayReview& review);
QString moodCountsMessage(const HolidayReview& review);
QString weatherCountsMessage(const HolidayReview& review);
// With a daily goal, also the goal and the days that reached it.
QString charactersMessage(const HolidayReview& review, std::optional<int> dailyGoal = {});
QString numbersMessage(const HolidayReview& review);

// The few numbers of the review, each a value and what it is: {"24篇", "日记"}.
struct ReviewNumber {
    QString value;
    QString caption;
};
std::vector<ReviewNumber> reviewNumbers(const HolidayReview& review);

// How one day of the holiday went, for its table: "2篇", "漏写", "今天还没写", "还没到".
QString dayEntriesText(const HolidayReview& review, const HolidayReview::Day& day);

} // namespace wendlow
