#pragma once

#include <QByteArrayView>
#include <QDate>

#include <optional>
#include <span>
#include <vector>

namespace wendlow {

// A day as a pupil writes it at the start of an entry's date, perhaps without its year.
struct WrittenDay {
    int year = 0; // 0: not written
    int month = 0;
    int day = 0;
    friend bool operator==(const WrittenDay&, const WrittenDay&) = default;
};

// The day a date text begins with, in any of the forms a pupil writes (GBK): "2010年2月14日"
// as the editor writes it (perhaps followed by the time), "2010-02-14", "2010/2/14",
// "2010.2.14", and without the year "2月14日"; "号" may stand for "日", digits may be full-width
// and blanks may come first. Nothing when the text does not begin so, or names no real day (a
// year-less 2月29日 counts as real).
std::optional<WrittenDay> writtenDay(QByteArrayView date);

// The day a whole text names, such as a search for "12月5日"; blanks around it are allowed.
std::optional<WrittenDay> wholeWrittenDay(QByteArrayView text);

// The day an entry was written on, for a date text that names its year. Nothing otherwise.
std::optional<QDate> entryDay(QByteArrayView date);

// The days of a book's entries, given the days written at their starts in book order. A day
// written without its year takes the year of the nearest entry before it that has one (the
// next year when its month comes earlier in the year: a winter holiday runs from December into
// January), else of the nearest one after it (the year before when its month comes later), else
// `yearOfNothingElse`. An entry without a readable day, or whose day does not exist in that
// year, has none.
std::vector<std::optional<QDate>> entryDays(std::span<const std::optional<WrittenDay>> written,
                                            int yearOfNothingElse);

} // namespace wendlow
