#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <unordered_map>

namespace wendlow {

// A day of the Chinese lunar calendar.
struct LunarDay {
    int year = 0;  // the lunar year (its Gregorian number)
    int month = 0; // 1..12
    int day = 0;   // 1..30
    bool leapMonth = false;
    friend bool operator==(const LunarDay&, const LunarDay&) = default;
};

// The lunar day of a Gregorian date; nothing outside the range the tables cover.
std::optional<LunarDay> lunarDayOf(const QDate& date);

// Lunar days of dates, remembered. A calendar asks for its cells day after day, and only a day
// that may start a lunar month needs the tables: every lunar month has at least 29 days, so the
// day after a 28th or earlier is the next day of the same month.
class LunarDays {
  public:
    std::optional<LunarDay> of(const QDate& date);

  private:
    std::unordered_map<qint64, std::optional<LunarDay>> known_; // by Julian day
};

// What a calendar cell shows under the Gregorian day: the month's name on the 1st of a lunar
// month ("正月", "闰四月", ..., "腊月"), otherwise the day's name ("初二" ... "三十").
QString lunarCellText(const LunarDay& day);

} // namespace wendlow
