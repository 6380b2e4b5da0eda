#include "solar_terms.h"

#include <cmath>
#include <numbers>
#include <span>

namespace wendlow {

namespace {

// The Earth's heliocentric longitude from the main periodic terms of VSOP87 (as abridged in
// Meeus, Astronomical Algorithms, appendix III): amplitude ×1e-8 rad, phase rad, frequency rad
// per millennium. Enough for well under a second of arc over these centuries, so a term's
// moment is off by seconds, not minutes, and only a term within seconds of midnight can land
// on the wrong day.
struct Term {
    double amplitude;
    double phase;
    double frequency;
};

constexpr Term l0[] = {
    {175347046, 0, 0},
    {3341656, 4.6692568, 6283.0758500},
    {34894, 4.62610, 12566.15170},
    {3497, 2.7441, 5753.3849},
    {3418, 2.8289, 3.5231},
    {3136, 3.6277, 77713.7715},
    {2676, 4.4181, 7860.4194},
    {2343, 6.1352, 3930.2097},
    {1324, 0.7425, 11506.7698},
    {1273, 2.0371, 529.6910},
    {1199, 1.1096, 1577.3435},
    {990, 5.233, 5884.927},
    {902, 2.045, 26.298},
    {857, 3.508, 398.149},
    {780, 1.179, 5223.694},
    {753, 2.533, 5507.553},
    {505, 4.583, 18849.228},
    {492, 4.205, 775.523},
    {357, 2.920, 0.067},
    {317, 5.849, 11790.629},
    {284, 1.899, 796.298},
    {271, 0.315, 10977.079},
    {243, 0.345, 5486.778},
    {206, 4.806, 2544.314},
    {205, 1.869, 5573.143},
    {202, 2.458, 6069.777},
    {156, 0.833, 213.299},
    {132, 3.411, 2942.463},
    {126, 1.083, 20.775},
    {115, 0.645, 0.980},
    {103, 0.636, 4694.003},
    {102, 0.976, 15720.839},
    {102, 4.267, 7.114},
    {99, 6.21, 2146.17},
    {98, 0.68, 155.42},
    {86, 5.98, 161000.69},
    {85, 1.30, 6275.96},
    {85, 3.67, 71430.70},
    {80, 1.81, 17260.15},
    {79, 3.04, 12036.46},
    {75, 1.76, 5088.63},
    {74, 3.50, 3154.69},
    {74, 4.68, 801.82},
    {70, 0.83, 9437.76},
    {62, 3.98, 8827.39},
    {61, 1.82, 7084.90},
    {57, 2.78, 6286.60},
    {56, 4.39, 14143.50},
    {56, 3.47, 6279.55},
    {52, 0.19, 12139.55},
    {52, 1.33, 1748.02},
    {51, 0.28, 5856.48},
    {49, 0.49, 1194.45},
    {41, 5.37, 8429.24},
    {41, 2.40, 19651.05},
    {39, 6.17, 10447.39},
    {37, 6.04, 10213.29},
    {37, 2.57, 1059.38},
    {36, 1.71, 2352.87},
    {36, 1.78, 6812.77},
    {33, 0.59, 17789.85},
    {30, 0.44, 83996.85},
    {30, 2.74, 1349.87},
    {25, 3.16, 4690.48},
};

constexpr Term l1[] = {
    {628331966747, 0, 0},       {206059, 2.678235, 6283.07585},
    {4303, 2.6351, 12566.1517}, {425, 1.590, 3.523},
    {119, 5.796, 26.298},       {109, 2.966, 1577.344},
    {93, 2.59, 18849.23},       {72, 1.14, 529.69},
    {68, 1.87, 398.15},         {67, 4.41, 5507.55},
    {59, 2.89, 5223.69},        {56, 2.17, 155.42},
    {45, 0.40, 796.30},         {36, 0.47, 775.52},
    {29, 2.65, 7.11},           {21, 5.34, 0.98},
    {19, 1.85, 5486.78},        {19, 4.97, 213.30},
    {17, 2.99, 6275.96},        {16, 0.03, 2544.31},
    {16, 1.43, 2146.17},        {15, 1.21, 10977.08},
    {12, 2.83, 1748.02},        {12, 3.26, 5088.63},
    {12, 5.27, 1194.45},        {12, 2.08, 4694.00},
    {11, 0.77, 553.57},         {10, 1.30, 6286.60},
    {10, 4.24, 1349.87},        {9, 2.70, 242.73},
    {9, 5.64, 951.72},          {8, 5.30, 2352.87},
    {6, 2.65, 9437.76},         {6, 4.67, 4690.48},
};

constexpr Term l2[] = {
    {52919, 0, 0},     {8720, 1.0721, 6283.0758}, {309, 0.867, 12566.152}, {27, 0.05, 3.52},
    {16, 5.19, 26.30}, {16, 3.68, 155.42},        {10, 0.76, 18849.23},    {9, 2.06, 77713.77},
    {7, 0.83, 775.52}, {5, 4.66, 1577.34},        {4, 1.03, 7.11},         {4, 3.44, 5573.14},
    {3, 5.14, 796.30}, {3, 6.05, 5507.55},        {3, 1.19, 242.73},       {3, 6.12, 529.69},
    {3, 0.31, 398.15}, {3, 2.28, 553.57},         {2, 4.38, 5223.69},      {2, 3.75, 0.98},
};

constexpr Term l3[] = {
    {289, 5.844, 6283.076}, {35, 0, 0},          {17, 5.49, 12566.15}, {3, 5.20, 155.42},
    {1, 4.72, 3.52},        {1, 5.30, 18849.23}, {1, 5.97, 242.73},
};

constexpr Term l4[] = {{114, 3.142, 0}, {8, 4.13, 6283.08}, {1, 3.84, 12566.15}};

constexpr Term l5[] = {{1, 3.14, 0}};

constexpr double degree = std::numbers::pi / 180.0;
constexpr double arcSecond = degree / 3600.0;
constexpr double j2000 = 2451545.0;

double series(std::span<const Term> terms, double millennia) {
    double sum = 0;
    for (const Term& term : terms) {
        sum += term.amplitude * std::cos(term.phase + term.frequency * millennia);
    }
    return sum;
}

double normalised(double radians) {
    const double turn = 2 * std::numbers::pi;
    return radians - turn * std::floor(radians / turn);
}

// The sun's apparent geocentric longitude of date, in radians, at a Julian day in Terrestrial
// Time: the Earth's heliocentric longitude turned round, moved to the FK5 frame, with the
// nutation in longitude and the aberration.
double apparentLongitude(double julianEphemerisDay) {
    const double t = (julianEphemerisDay - j2000) / 36525.0;
    const double tau = t / 10.0;
    const double earth =
        (series(l0, tau) +
         tau *
             (series(l1, tau) +
              tau * (series(l2, tau) +
                     tau * (series(l3, tau) + tau * (series(l4, tau) + tau * series(l5, tau)))))) *
        1e-8;
    double sun = earth + std::numbers::pi;
    sun -= 0.09033 * arcSecond;

    // Nutation in longitude, to about half a second of arc.
    const double moonNode = (125.04452 - 1934.136261 * t) * degree;
    const double sunMean = (280.4665 + 36000.7698 * t) * degree;
    const double moonMean = (218.3165 + 481267.8813 * t) * degree;
    sun += (-17.20 * std::sin(moonNode) - 1.32 * std::sin(2 * sunMean) -
            0.23 * std::sin(2 * moonMean) + 0.21 * std::sin(2 * moonNode)) *
           arcSecond;

    // Aberration, with the sun's distance from its mean anomaly.
    const double anomaly = (357.52911 + 35999.05029 * t) * degree;
    const double distance =
        1.000140 - 0.016708 * std::cos(anomaly) - 0.000139 * std::cos(2 * anomaly);
    sun -= 20.4898 * arcSecond / distance;
    return normalised(sun);
}

// Terrestrial Time minus Universal Time in seconds (Espenak and Meeus's polynomials; the later
// ones are predictions, good to some seconds).
double deltaT(double year) {
    if (year < 1900) {
        const double u = (year - 1820) / 100;
        return -20 + 32 * u * u;
    }
    if (year < 1920) {
        const double t = year - 1900;
        return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - t * 0.000197)));
    }
    if (year < 1941) {
        const double t = year - 1920;
        return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936));
    }
    if (year < 1961) {
        const double t = year - 1950;
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    }
    if (year < 1986) {
        const double t = year - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    if (year < 2005) {
        const double t = year - 2000;
        return 63.86 + t * (0.3345 + t * (-0.060374 +
                                          t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))));
    }
    if (year < 2050) {
        const double t = year - 2000;
        return 62.92 + t * (0.32217 + t * 0.005589);
    }
    const double u = (year - 1820) / 100;
    return -20 + 32 * u * u - 0.5628 * (2150 - year);
}

} // namespace

double solarLongitudeMoment(double degrees, double near) {
    const double year = 2000 + (near - j2000) / 365.25;
    const double delta = deltaT(year) / 86400.0;
    double moment = near + delta;
    const double target = degrees * degree;
    // The sun moves about 360° in 365.24 days, nearly evenly: a few steps of the secant settle
    // the moment to well under a second.
    for (int step = 0; step < 8; ++step) {
        double off = apparentLongitude(moment) - target;
        off = off -
              2 * std::numbers::pi * std::floor((off + std::numbers::pi) / (2 * std::numbers::pi));
        const double correction = off / (2 * std::numbers::pi) * 365.2422;
        moment -= correction;
        if (std::abs(correction) < 1e-7) {
            break;
        }
    }
    return moment - delta;
}

std::array<QDate, 24> solarTermsOf(int year) {
    std::array<QDate, 24> days{};
    // Near the 6th and the 21st of each month.
    const double firstOfYear = static_cast<double>(QDate(year, 1, 1).toJulianDay()) - 0.5;
    for (std::size_t index = 0; index < days.size(); ++index) {
        const double degrees = std::fmod(285.0 + 15.0 * static_cast<double>(index), 360.0);
        const double near = firstOfYear + 5 + 15.2 * static_cast<double>(index);
        // Julian days start at noon; China time is eight hours ahead of Universal Time.
        const double china = solarLongitudeMoment(degrees, near) + 0.5 + 8.0 / 24.0;
        days[index] = QDate::fromJulianDay(static_cast<qint64>(std::floor(china)));
    }
    return days;
}

QString solarTermName(int index) {
    static const std::array<const char*, 24> names = {
        "小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨",
        "立夏", "小满", "芒种", "夏至", "小暑", "大暑", "立秋", "处暑",
        "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至",
    };
    if (index < 0 || index >= static_cast<int>(names.size())) {
        return {};
    }
    return QString::fromUtf8(names[static_cast<std::size_t>(index)]);
}

std::optional<QString> SolarTerms::on(const QDate& date) {
    if (!date.isValid()) {
        return std::nullopt;
    }
    if (year_ != date.year() || !days_[0].isValid()) {
        year_ = date.year();
        days_ = solarTermsOf(year_);
    }
    for (std::size_t index = 0; index < days_.size(); ++index) {
        if (days_[index] == date) {
            return solarTermName(static_cast<int>(index));
        }
    }
    return std::nullopt;
}

} // namespace wendlow
