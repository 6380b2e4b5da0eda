#pragma once

#include "entry_schema.h"

#include <QDate>

#include <optional>
#include <span>
#include <vector>

namespace wendlow {

// A look back over a book's holiday: which of its days have entries, the runs of days written,
// the mood and weather of each day and the characters written. Everything a review window
// shows is worked out here; the window only draws it.
//
// The holiday starts on the book's start day (假期开始); for a book that names none, on the day
// of its first entry (in book order) whose date names a day, else today. It lasts the book's
// holiday days. Entries whose day lies outside it, or
// whose date names none, count in the totals but not among the holiday's days.
struct HolidayReview {
    // The most days a review lays out: a holiday of more is looked at in its first year.
    static constexpr int kMostDays = 366;

    struct Day {
        QDate date;
        int entries = 0;
        // The kinds (see moodKinds(), weatherKinds()) of the day's last entry; nothing on a day
        // without entries.
        std::optional<int> mood;
        std::optional<int> weather;
        int characters = 0;
    };

    struct Entry {
        int position = -1; // in book order
        Text title;
        std::optional<QDate> day;
        int characters = 0;
    };

    QDate today;
    // One per day of the holiday, from its first.
    std::vector<Day> days;
    bool startsToday = false;   // no start and no entry names a day: taken to start today
    int holidayDays = 0;        // as the book says, at least 1
    bool cutShort = false;      // more than kMostDays: only the first kMostDays are laid out
    std::optional<int> todayAt; // today's place among `days`, while the holiday lasts

    int entries = 0;
    int entriesOutside = 0; // whose day is not one of the holiday's
    int undatedEntries = 0; // of those, the ones whose date names no day at all
    int daysWritten = 0;    // days of the holiday with at least one entry
    // Days of the holiday before today (all of them once it is over) without an entry.
    std::vector<QDate> missedDays;
    // Days written one after the other: up to today (or yesterday, while today is not written
    // yet) or the holiday's last day once it is over; and the longest, the first of them when
    // two are as long.
    int currentRun = 0;
    int longestRun = 0;
    std::optional<QDate> longestRunStart;

    qint64 characters = 0;
    // The entry with the most characters, the first of them; nothing for a book without entries.
    std::optional<Entry> longestEntry;
    // On how many dated days, in the holiday or not, each kind was the day's mood and weather.
    std::vector<int> moodDays;
    std::vector<int> weatherDays;
    std::optional<int> favouriteMood;
    std::optional<int> commonWeather;

    QDate firstDay() const { return days.empty() ? QDate() : days.front().date; }
    QDate lastDay() const { return days.empty() ? QDate() : days.back().date; }
    // Days of the holiday laid out.
    int length() const { return static_cast<int>(days.size()); }
};

// Reviews a book's entries, in book order, for a holiday of `holidayDays` days (fewer than 1
// count as 1) from `start` (an invalid date when the book names none) on the day `today`.
// Dates without their year are read as the book's list reads them: beside their neighbours,
// else in today's year.
HolidayReview reviewHoliday(std::span<const DiaryEntry> entries, qint32 holidayDays, QDate today,
                            QDate start = QDate());

// The characters of an entry's text: its Unicode code points but blanks and line breaks.
int countCharacters(const Text& content);

// The kind counted most often, the earlier kind when two are counted as often; nothing when
// none is counted.
std::optional<int> mostCounted(std::span<const int> counts);

// How many of the holiday's days from `first` to `last` (places in `days`, both counted) had
// each mood kind.
std::vector<int> moodDaysBetween(const HolidayReview& review, int first, int last);

} // namespace wendlow
