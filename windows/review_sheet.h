#pragma once

#include "book_registry.h"
#include "holiday_review.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

class QPainter;

namespace wendlow {

// The holiday review drawn as one sheet: a heading with the holiday's span and where today
// stands, the calendar of its days with the runs written, the mood of each day, how often each
// mood and weather came up, the characters written per day and a row of numbers. One routine
// paints it for the window, the printer, PDF and PNG alike, in the sheet's own units (pixels on
// the screen); whoever paints scales the painter to the device.
class ReviewSheet {
  public:
    static constexpr QSizeF kSize{880, 556};

    // The charts and the numbers, in reading order.
    enum class Part { Calendar, MoodDays, MoodCounts, WeatherCounts, Characters, Numbers };
    static constexpr std::array<Part, 6> kParts{Part::Calendar,   Part::MoodDays,
                                                Part::MoodCounts, Part::WeatherCounts,
                                                Part::Characters, Part::Numbers};

    ReviewSheet(HolidayReview review, QString bookName);

    const HolidayReview& review() const { return review_; }
    const QString& bookName() const { return bookName_; }

    // Where a part stands on the sheet.
    static QRectF partRect(Part part);

    // The characters a day the pupil means to write: a line across the chart of characters per
    // day, whose scale makes room for it.
    std::optional<int> dailyGoal;

    // Paints the whole sheet with its top left corner at the painter's origin.
    void paint(QPainter& painter) const;
    // Paints it as large as fits into `area`, centred across and at the top, keeping its shape.
    void paintInto(QPainter& painter, const QRectF& area) const;

  private:
    void paintHeading(QPainter& painter) const;
    void paintCalendar(QPainter& painter, const QRectF& area) const;
    void paintRuns(QPainter& painter) const;
    void paintMoodDays(QPainter& painter, const QRectF& area) const;
    void paintCounts(QPainter& painter, const QRectF& area, Part part) const;
    void paintCharacters(QPainter& painter, const QRectF& area) const;
    void paintNumbers(QPainter& painter, const QRectF& area) const;

    HolidayReview review_;
    QString bookName_;
};

// A book's daily goal as the review draws it: nothing when the book has none.
std::optional<int> dailyGoalOf(const BookRecord& book);

// The sheet as a PDF document of one A4 landscape page, and as a PNG picture at twice its size;
// empty when it could not be made.
QByteArray reviewPdf(const ReviewSheet& sheet);
QByteArray reviewPng(const ReviewSheet& sheet);

} // namespace wendlow
