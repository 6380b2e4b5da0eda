#pragma once

#include "holiday_span.h"

#include <QString>

class QDateEdit;
class QSpinBox;
class QWidget;

namespace wendlow {

class BookSession;

// The controls of a book's newer fields, alike in the new-book and book-information windows.

// The daily goal in characters: 0, shown as "不设", to 99,999, in steps of 50.
QSpinBox* dailyGoalBox(QWidget* parent, const QString& name, int x, int y, int w, int h);

// The holiday's first day, "2027年1月20日", typed or picked from a calendar.
QDateEdit* holidayStartBox(QWidget* parent, const QString& name, int x, int y, int w, int h);

// The current book's holiday: its start day, or for a book that names none the day of its first
// dated entry (read from the book), else `today`; and its days.
HolidaySpan holidaySpanOf(BookSession& book, const QDate& today);

// "寒假第5天 / 共31天" while the holiday runs (暑假 in summer, 假期 otherwise; see holidayKind),
// empty before and after it.
QString holidayDayText(const HolidaySpan& span, const QDate& today);

} // namespace wendlow
