#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace wendlow {

// The 24 solar terms of a Gregorian year: the days (China time, UTC+8) on which the sun's
// apparent ecliptic longitude reaches a multiple of 15°, 小寒 (285°) first, 冬至 (270°) last.
// Each Gregorian month holds two of them, in order: January 小寒 and 大寒, and so on.
std::array<QDate, 24> solarTermsOf(int year);

// The name of the term with the given index into solarTermsOf() (0 is 小寒, 23 is 冬至).
QString solarTermName(int index);

// The moment, as a Julian day in Universal Time, when the sun's apparent longitude reaches
// `degrees` (a multiple of 15 or not) near the Julian day `near`.
double solarLongitudeMoment(double degrees, double near);

// Solar terms of dates, a year at a time and remembered: a calendar asks day after day.
class SolarTerms {
  public:
    // The name of the term that falls on the day, if one does.
    std::optional<QString> on(const QDate& date);

  private:
    int year_ = 0;
    std::array<QDate, 24> days_{};
};

} // namespace wendlow
