#pragma once

#include "lunar.h"

#include <QCalendarWidget>

#include <optional>
#include <vector>

namespace wendlow {

// A month calendar whose day cells show, under the Gregorian day, the festival, the solar term or
// the lunar day (LunarDays::cellLabel). Days can carry a mark, and one day can be framed as chosen.
class LunarCalendar final : public QCalendarWidget {
    Q_OBJECT
  public:
    explicit LunarCalendar(QWidget* parent);

    // Marks these days with a dot. `meaning` names what the marked days have; a screen reader
    // hears it with the marked days of the month shown ("…：14日、15日").
    void setMarkedDays(std::vector<QDate> days, const QString& meaning);
    bool isMarked(QDate day) const;
    // Frames the day, or no day.
    void setChosenDay(std::optional<QDate> day);
    std::optional<QDate> chosenDay() const { return chosen_; }
    // The word a screen reader hears after a marked day's date ("有日记").
    void setDayMark(const QString& mark) { dayMark_ = mark; }
    const QString& dayMark() const { return dayMark_; }
    // The lunar line of a day's cell, as drawn; empty outside the lunar tables.
    QString lunarText(QDate day) const;
    // Selects the day and reports it clicked, as a click on its cell does.
    void clickDay(QDate day);

  signals:
    // Enter, Return or Space on the selected day: the keyboard's click on it. (The arrow keys
    // move the selection by day, PageUp and PageDown by month, as in any calendar.)
    void dayChosenByKey(QDate day);

  protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void paintLunarCell(QPainter* painter, const QRect& rect, QDate date) const;

    // The accessible name: the month shown and its marked days.
    void describeMonth();

    std::vector<QDate> marked_; // sorted, each day once
    QString meaning_;
    QString dayMark_;
    std::optional<QDate> chosen_;
    mutable LunarDays lunarDays_;
};

} // namespace wendlow
