#include "lunar_calendar.h"

#include "lunar.h"
#include "lunar_calendar_accessible.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace wendlow {

namespace {

// The name of a lunar month on its first day, and a festival, stand out in this colour.
const QColor monthStartColour(204, 51, 0);
// A solar term stands out in this one.
const QColor solarTermColour(0, 128, 72);
// Marked days carry a dot, and the chosen day a frame, in this colour.
const QColor markColour(0, 110, 200);

QColor blend(const QColor& a, const QColor& b, double weightOfA) {
    const double weightOfB = 1.0 - weightOfA;
    return QColor::fromRgbF(static_cast<float>(a.redF() * weightOfA + b.redF() * weightOfB),
                            static_cast<float>(a.greenF() * weightOfA + b.greenF() * weightOfB),
                            static_cast<float>(a.blueF() * weightOfA + b.blueF() * weightOfB));
}

} // namespace

LunarCalendar::LunarCalendar(QWidget* parent) : QCalendarWidget(parent) {
    // The week numbers would take a column the lunar names need.
    setVerticalHeaderFormat(NoVerticalHeader);
    connect(this, &QCalendarWidget::currentPageChanged, this, &LunarCalendar::describeMonth);
    describeMonth();
    // The calendar's own arrows say only "<" and ">" to a screen reader.
    const std::pair<const char*, QString> arrows[] = {
        {"qt_calendar_prevmonth", QStringLiteral("上个月")},
        {"qt_calendar_nextmonth", QStringLiteral("下个月")}};
    for (const auto& [name, text] : arrows) {
        if (auto* arrow = findChild<QWidget*>(QLatin1String(name))) {
            arrow->setAccessibleName(text);
        }
    }
    // The days are cells of the calendar's own view, which takes the keys.
    if (auto* days = findChild<QAbstractItemView*>()) {
        days->installEventFilter(this);
    }
    // A screen reader follows the day the keys move to.
    connect(this, &QCalendarWidget::selectionChanged, this, [this] { announceSelectedDay(*this); });
}

QString LunarCalendar::lunarText(QDate day) const {
    // What the cell shows: a festival, a solar term or the lunar day.
    return lunarDays_.cellLabel(day).text;
}

void LunarCalendar::clickDay(QDate day) {
    setSelectedDate(day);
    emit clicked(day);
}

bool LunarCalendar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
             key->key() == Qt::Key_Space) &&
            key->modifiers() == Qt::NoModifier) {
            emit dayChosenByKey(selectedDate());
            return true;
        }
    }
    return QCalendarWidget::eventFilter(watched, event);
}

void LunarCalendar::setMarkedDays(std::vector<QDate> days, const QString& meaning) {
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    marked_ = std::move(days);
    meaning_ = meaning;
    describeMonth();
    updateCells();
}

bool LunarCalendar::isMarked(QDate day) const {
    return std::binary_search(marked_.begin(), marked_.end(), day);
}

void LunarCalendar::setChosenDay(std::optional<QDate> day) {
    chosen_ = day;
    updateCells();
}

void LunarCalendar::describeMonth() {
    const QDate first(yearShown(), monthShown(), 1);
    QString name = QStringLiteral("%1年%2月").arg(yearShown()).arg(monthShown());
    QStringList days;
    for (auto it = std::lower_bound(marked_.begin(), marked_.end(), first);
         it != marked_.end() && *it <= first.addMonths(1).addDays(-1); ++it) {
        days << QStringLiteral("%1日").arg(it->day());
    }
    if (!days.isEmpty()) {
        name += QStringLiteral("，") + meaning_ + QStringLiteral("：") + days.join(u'、');
    }
    setAccessibleName(name);
}

void LunarCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    paintLunarCell(painter, rect, date);
    const bool marked = isMarked(date);
    if (!marked && chosen_ != date) {
        return;
    }
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor colour =
        date == selectedDate() ? palette().color(QPalette::HighlightedText) : markColour;
    if (marked) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        const qreal radius = std::max(2.0, rect.height() / 12.0);
        painter->drawEllipse(QPointF(rect.right() - radius * 2, rect.top() + radius * 2), radius,
                             radius);
    }
    if (chosen_ == date) {
        painter->setPen(QPen(colour, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
    }
    painter->restore();
}

void LunarCalendar::paintLunarCell(QPainter* painter, const QRect& rect, QDate date) const {
    const CellLabel label = lunarDays_.cellLabel(date);
    if (label.kind == CellLabel::Kind::None) {
        QCalendarWidget::paintCell(painter, rect, date);
        return;
    }

    QFont lunarFont = painter->font();
    lunarFont.setPointSizeF(lunarFont.pointSizeF() * 0.85);
    const int lunarHeight = QFontMetrics(lunarFont).height();

    // The widget's own drawing (background, selection, colour of the day number) on a cell
    // stretched upwards by the lunar line, so that the centred number moves up by half of it;
    // the clip keeps the background inside the real cell.
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    QCalendarWidget::paintCell(painter, rect.adjusted(0, -lunarHeight, 0, 0), date);
    painter->restore();

    const int numberHeight = QFontMetrics(painter->font()).height();
    const int top = rect.top() + (rect.height() + numberHeight - lunarHeight) / 2;
    const QRect lunarRect(rect.left(), top, rect.width(), lunarHeight);

    const bool selected = date == selectedDate();
    const bool otherMonth = date.month() != monthShown() || date.year() != yearShown();
    QColor colour;
    if (selected) {
        colour = palette().color(QPalette::HighlightedText);
    } else if (label.kind != CellLabel::Kind::Day) {
        const QColor& strong =
            label.kind == CellLabel::Kind::SolarTerm ? solarTermColour : monthStartColour;
        colour = otherMonth ? blend(strong, palette().color(QPalette::Base), 0.45) : strong;
    } else if (otherMonth) {
        colour = palette().color(QPalette::Disabled, QPalette::Text);
    } else {
        colour = blend(palette().color(QPalette::Text), palette().color(QPalette::Base), 0.7);
    }

    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->setFont(lunarFont);
    painter->setPen(colour);
    painter->drawText(lunarRect, Qt::AlignHCenter | Qt::AlignTop, label.text);
    painter->restore();
}

} // namespace wendlow
