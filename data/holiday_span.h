#pragma once

#include "entry_schema.h"

#include <QDate>

#include <optional>
#include <span>

namespace wendlow {

// A book's holiday: its first day and its number of days.
struct HolidaySpan {
    QDate first;
    qint32 days = 1; // at least 1

    QDate last() const { return first.addDays(days - 1); }
    // Which day of the holiday `today` is, from 1; nothing before it, after it, or without a
    // first day.
    std::optional<int> dayOf(const QDate& today) const;
};

// What the pupil calls the holiday, by the month of its middle day: a 暑假 in June to September,
// a 寒假 in December to March, otherwise a plain 假期 (a week in May or October).
enum class HolidayKind { Winter, Summer, Other };
HolidayKind holidayKind(const HolidaySpan& span);

// The first day of a book's holiday when the book does not name one: the day of its first entry
// (in book order) whose date names a day, read as the holiday review reads dates; else `fallback`.
QDate firstEntryDay(std::span<const DiaryEntry> entries, const QDate& fallback);

// The holiday start as the registry keeps it, "2027-01-20"; an invalid date is kept as nothing.
Text storedHolidayStart(const QDate& start);
// Nothing readable gives an invalid date: the book names no start.
QDate holidayStartFromStored(const Text& stored);

} // namespace wendlow
