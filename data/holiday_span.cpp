#include "holiday_span.h"

#include "entry_day.h"

#include <vector>

namespace wendlow {

std::optional<int> HolidaySpan::dayOf(const QDate& today) const {
    if (!first.isValid() || !today.isValid()) {
        return std::nullopt;
    }
    const qint64 at = first.daysTo(today);
    if (at < 0 || at >= std::max<qint32>(days, 1)) {
        return std::nullopt;
    }
    return static_cast<int>(at) + 1;
}

HolidayKind holidayKind(const HolidaySpan& span) {
    if (!span.first.isValid()) {
        return HolidayKind::Other;
    }
    const int month = span.first.addDays((std::max<qint32>(span.days, 1) - 1) / 2).month();
    if (month >= 6 && month <= 9) {
        return HolidayKind::Summer;
    }
    if (month == 12 || month <= 3) {
        return HolidayKind::Winter;
    }
    return HolidayKind::Other;
}

QDate firstEntryDay(std::span<const DiaryEntry> entries, const QDate& fallback) {
    std::vector<std::optional<WrittenDay>> written;
    written.reserve(entries.size());
    for (const DiaryEntry& entry : entries) {
        written.push_back(writtenDay(entry.date));
    }
    for (const std::optional<QDate>& day : entryDays(written, fallback.year())) {
        if (day) {
            return *day;
        }
    }
    return fallback;
}

Text storedHolidayStart(const QDate& start) {
    return start.isValid() ? start.toString(Qt::ISODate).toLatin1() : Text();
}

QDate holidayStartFromStored(const Text& stored) {
    return QDate::fromString(QString::fromLatin1(stored.trimmed()), Qt::ISODate);
}

} // namespace wendlow
