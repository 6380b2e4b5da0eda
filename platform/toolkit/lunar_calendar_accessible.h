#pragma once

class QAccessibleInterface;
class QObject;

namespace wendlow {

class LunarCalendar;

// A calendar's grid of days for a screen reader: a table whose cells are named with the date
// and, in a lunar calendar, the lunar line the cell shows and the calendar's mark
// ("12月13日 冬月初五 有日记"). The selected day is the selected cell, and the focused one while
// the grid has the focus; pressing a cell chooses its day as a click does. Nothing for any
// other object.
QAccessibleInterface* dayGridInterface(QObject* object);

// Tells a screen reader that the selection moved to another day, when the grid has the focus.
void announceSelectedDay(LunarCalendar& calendar);

} // namespace wendlow
