#pragma once

#include <QDate>
#include <QString>

#include "solar_terms.h"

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

// The traditional festival on a lunar day, if any: 春节, 元宵, 龙抬头, 端午, 七夕, 中秋, 重阳,
// 腊八, or 除夕 on the last day of the lunar year (the 29th or 30th of 腊月), which `lastOfYear`
// tells. The others fall in ordinary months only, never in a leap month.
std::optional<QString> lunarFestival(const LunarDay& day, bool lastOfYear);

// What a calendar cell shows under the Gregorian day, and what kind of name it is.
struct CellLabel {
    enum class Kind { None, Day, MonthStart, SolarTerm, Festival };
    QString text;
    Kind kind = Kind::None;
};

// Lunar days of dates, remembered. A calendar asks for its cells day after day, and only a day
// that may start a lunar month needs the tables: every lunar month has at least 29 days, so the
// day after a 28th or earlier is the next day of the same month.
class LunarDays {
  public:
    std::optional<LunarDay> of(const QDate& date);

    // The day's festival, if it has one.
    std::optional<QString> festivalOn(const QDate& date);

    // The one source of a cell's text: the festival, else the solar term, else the lunar day's
    // name (lunarCellText); nothing outside the range the tables cover.
    CellLabel cellLabel(const QDate& date);
    QString cellText(const QDate& date) { return cellLabel(date).text; }

  private:
    std::unordered_map<qint64, std::optional<LunarDay>> known_; // by Julian day
    SolarTerms solarTerms_;
};

// What a calendar cell shows under the Gregorian day: the month's name on the 1st of a lunar
// month ("正月", "闰四月", ..., "腊月"), otherwise the day's name ("初二" ... "三十").
QString lunarCellText(const LunarDay& day);

} // namespace wendlow
