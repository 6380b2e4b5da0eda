#include "review_sheet.h"

#include "entry_kinds.h"
#include "review_texts.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace wendlow {

namespace {

// The Chinese font the program depends on: every text has its glyphs, and a PDF embeds it.
const QString& fontFamily() {
    static const QString family = QStringLiteral("WenQuanYi Micro Hei");
    return family;
}

QFont sheetFont(int pixels, bool bold = false) {
    QFont font(fontFamily());
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Flat colours around the program's frame colour, RGB(123,158,189).
const QColor kInk(0x2b, 0x33, 0x3b);
const QColor kGrey(0x76, 0x82, 0x8e);
const QColor kAccent(0x34, 0x56, 0x76);
const QColor kFrame(123, 158, 189);
const QColor kPanel(0xf5, 0xf8, 0xfb);
const QColor kPanelLine(0xd3, 0xdf, 0xea);
const QColor kMissed(0xd0, 0x62, 0x62);
const QColor kRun(0xe8, 0x7d, 0x1e);
const QColor kFeature(0x4a, 0x3a, 0x2c);

enum Mood { Happy, Fine, Excited, Glad, SoSo, Sad, Angry, Tired, Afraid };
enum Weather { Varies, Sunny, Cloudy, Overcast, Rain, Snow, Wind };

// In the kinds' order, "其他" last.
const QColor kMoodColours[] = {
    QColor(0xf7, 0xb5, 0x2c), QColor(0x9c, 0xcc, 0x65), QColor(0xff, 0x8a, 0x50),
    QColor(0xff, 0xd5, 0x4f), QColor(0x4d, 0xb6, 0xac), QColor(0x64, 0x95, 0xd8),
    QColor(0xe5, 0x57, 0x4f), QColor(0xa5, 0x9c, 0xd0), QColor(0x95, 0x75, 0xc0),
    QColor(0xb8, 0xc4, 0xce),
};
const QColor kWeatherColours[] = {
    QColor(0xa8, 0xb8, 0xc6), QColor(0xff, 0xb3, 0x00), QColor(0x9f, 0xb4, 0xc4),
    QColor(0x78, 0x8c, 0x9c), QColor(0x42, 0x94, 0xe0), QColor(0x6c, 0xc8, 0xd8),
    QColor(0x7c, 0xbf, 0x7e), QColor(0xc8, 0xd2, 0xda),
};

QColor moodColour(int kind) {
    return kMoodColours[std::clamp(kind, 0, static_cast<int>(std::size(kMoodColours)) - 1)];
}
QColor weatherColour(int kind) {
    return kWeatherColours[std::clamp(kind, 0, static_cast<int>(std::size(kWeatherColours)) - 1)];
}

QColor mix(const QColor& a, const QColor& b, qreal share) {
    return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - share) + b.redF() * share),
                            static_cast<float>(a.greenF() * (1 - share) + b.greenF() * share),
                            static_cast<float>(a.blueF() * (1 - share) + b.blueF() * share));
}

// Where the parts stand on the sheet.
const QRectF kCalendarArea(16, 68, 320, 326);
const QRectF kRunsArea(16, 400, 320, 92);
const QRectF kMoodDaysArea(352, 68, 512, 152);
const QRectF kMoodCountsArea(352, 228, 248, 144);
const QRectF kWeatherCountsArea(616, 228, 248, 144);
const QRectF kCharactersArea(352, 380, 512, 112);
const QRectF kNumbersArea(16, 500, 848, 48);

// The room the charts over the days keep at their left for the names of their rows; the two
// keep the same, so that a day stands at the same place in both.
constexpr qreal kRowNames = 50;
constexpr qreal kDayAxis = 14;

void drawText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
              const QColor& colour, int flags = Qt::AlignLeft | Qt::AlignVCenter) {
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, flags, text);
}

QString elided(const QString& text, const QFont& font, qreal width) {
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

// A panel with its title; answers the room inside it.
QRectF drawPanel(QPainter& painter, const QRectF& area, const QString& title) {
    painter.setPen(QPen(kPanelLine, 1));
    painter.setBrush(kPanel);
    painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    drawText(painter, QRectF(area.left() + 12, area.top() + 6, area.width() - 24, 18), title,
             sheetFont(13, true), kAccent);
    return QRectF(area.left() + 12, area.top() + 28, area.width() - 24, area.height() - 36);
}

void drawDot(QPainter& painter, QPointF centre, qreal radius, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, radius, radius);
}

// A face for each mood: the face in the mood's colour, its eyes and mouth saying the rest.
void drawFace(QPainter& painter, QPointF c, qreal r, int kind) {
    painter.save();
    const QColor colour = moodColour(kind);
    painter.setPen(QPen(colour.darker(130), std::max(0.8, r * 0.09)));
    painter.setBrush(colour);
    painter.drawEllipse(c, r, r);

    QPen feature(kFeature, std::max(0.9, r * 0.13), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const qreal eyeY = c.y() - r * 0.2;
    const qreal eyeX = r * 0.36;
    const qreal mouthY = c.y() + r * 0.32;
    const qreal mouthW = r * 0.46;
    const auto eyes = [&](qreal size) {
        for (const qreal side : {-1.0, 1.0}) {
            drawDot(painter, QPointF(c.x() + side * eyeX, eyeY), r * size, kFeature);
        }
    };
    const auto curve = [&](qreal halfWidth, qreal y, qreal bend) {
        QPainterPath path(QPointF(c.x() - halfWidth, y));
        path.quadTo(QPointF(c.x(), y + bend), QPointF(c.x() + halfWidth, y));
        painter.setPen(feature);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    };
    const auto line = [&](QPointF from, QPointF to) {
        painter.setPen(feature);
        painter.drawLine(from, to);
    };

    switch (kind) {
    case Happy:
        eyes(0.11);
        curve(mouthW, mouthY - r * 0.12, r * 0.42);
        break;
    case Fine:
        eyes(0.11);
        curve(mouthW * 0.7, mouthY - r * 0.04, r * 0.22);
        break;
    case Excited: {
        for (const qreal side : {-1.0, 1.0}) {
            const qreal x = c.x() + side * eyeX;
            line(QPointF(x - r * 0.13, eyeY + r * 0.06), QPointF(x, eyeY - r * 0.09));
            line(QPointF(x, eyeY - r * 0.09), QPointF(x + r * 0.13, eyeY + r * 0.06));
        }
        QPainterPath mouth(QPointF(c.x() - mouthW, mouthY - r * 0.14));
        mouth.quadTo(QPointF(c.x(), mouthY + r * 0.5), QPointF(c.x() + mouthW, mouthY - r * 0.14));
        mouth.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(kFeature);
        painter.drawPath(mouth);
        break;
    }
    case Glad:
        for (const qreal side : {-1.0, 1.0}) {
            QPainterPath eye(QPointF(c.x() + side * eyeX - r * 0.13, eyeY + r * 0.04));
            eye.quadTo(QPointF(c.x() + side * eyeX, eyeY - r * 0.16),
                       QPointF(c.x() + side * eyeX + r * 0.13, eyeY + r * 0.04));
            painter.setPen(feature);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(eye);
        }
        curve(mouthW * 0.85, mouthY - r * 0.08, r * 0.34);
        break;
    case SoSo:
        eyes(0.11);
        line(QPointF(c.x() - mouthW * 0.6, mouthY), QPointF(c.x() + mouthW * 0.6, mouthY));
        break;
    case Sad:
        eyes(0.11);
        curve(mouthW * 0.7, mouthY + r * 0.1, -r * 0.3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x3f, 0x7f, 0xd0));
        painter.drawEllipse(QPointF(c.x() + eyeX, eyeY + r * 0.3), r * 0.08, r * 0.13);
        break;
    case Angry:
        eyes(0.11);
        for (const qreal side : {-1.0, 1.0}) {
            line(QPointF(c.x() + side * (eyeX + r * 0.18), eyeY - r * 0.3),
                 QPointF(c.x() + side * (eyeX - r * 0.16), eyeY - r * 0.14));
        }
        curve(mouthW * 0.65, mouthY + r * 0.08, -r * 0.22);
        break;
    case Tired:
        for (const qreal side : {-1.0, 1.0}) {
            const qreal x = c.x() + side * eyeX;
            line(QPointF(x - r * 0.13, eyeY), QPointF(x + r * 0.13, eyeY));
        }
        painter.setPen(feature);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(c.x(), mouthY), r * 0.13, r * 0.1);
        break;
    case Afraid: {
        eyes(0.15);
        QPainterPath mouth(QPointF(c.x() - mouthW * 0.7, mouthY));
        for (int i = 1; i <= 4; ++i) {
            mouth.lineTo(QPointF(c.x() - mouthW * 0.7 + i * mouthW * 0.35,
                                 mouthY + ((i % 2) != 0 ? -r * 0.1 : 0.0)));
        }
        painter.setPen(feature);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(mouth);
        break;
    }
    default:
        eyes(0.11);
        line(QPointF(c.x() - mouthW * 0.4, mouthY + r * 0.04),
             QPointF(c.x() + mouthW * 0.5, mouthY - r * 0.06));
        break;
    }
    painter.restore();
}

QPainterPath cloudPath(const QRectF& box) {
    QPainterPath cloud;
    cloud.setFillRule(Qt::WindingFill);
    const qreal w = box.width();
    const qreal h = box.height();
    cloud.addEllipse(QPointF(box.left() + w * 0.34, box.top() + h * 0.58), w * 0.2, h * 0.2);
    cloud.addEllipse(QPointF(box.left() + w * 0.56, box.top() + h * 0.46), w * 0.26, h * 0.28);
    cloud.addEllipse(QPointF(box.left() + w * 0.76, box.top() + h * 0.62), w * 0.16, h * 0.16);
    cloud.addRoundedRect(QRectF(box.left() + w * 0.14, box.top() + h * 0.58, w * 0.76, h * 0.2),
                         h * 0.1, h * 0.1);
    return cloud.simplified();
}

void drawSun(QPainter& painter, QPointF c, qreal r) {
    painter.setPen(
        QPen(weatherColour(Sunny), std::max(0.8, r * 0.28), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        const qreal angle = i * M_PI / 4;
        painter.drawLine(
            QPointF(c.x() + std::cos(angle) * r * 1.4, c.y() + std::sin(angle) * r * 1.4),
            QPointF(c.x() + std::cos(angle) * r * 1.8, c.y() + std::sin(angle) * r * 1.8));
    }
    drawDot(painter, c, r, weatherColour(Sunny));
}

// A small picture of each weather in a square box.
void drawWeather(QPainter& painter, const QRectF& box, int kind) {
    painter.save();
    const qreal s = box.width();
    const auto cloud = [&](const QColor& colour, qreal lift) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(cloudPath(box.translated(0, -lift * s)));
    };
    switch (kind) {
    case Sunny:
        drawSun(painter, box.center(), s * 0.2);
        break;
    case Varies:
        drawSun(painter, QPointF(box.left() + s * 0.36, box.top() + s * 0.36), s * 0.15);
        cloud(weatherColour(Cloudy), -0.06);
        break;
    case Cloudy:
        cloud(weatherColour(Cloudy), 0.06);
        break;
    case Overcast:
        cloud(weatherColour(Overcast), 0.06);
        break;
    case Rain:
    case Snow: {
        cloud(kind == Rain ? weatherColour(Overcast) : weatherColour(Cloudy), 0.18);
        const QColor colour = weatherColour(kind);
        for (int i = 0; i < 3; ++i) {
            const qreal x = box.left() + s * (0.32 + 0.18 * i);
            if (kind == Rain) {
                painter.setPen(QPen(colour, std::max(0.8, s * 0.07), Qt::SolidLine, Qt::RoundCap));
                painter.drawLine(QPointF(x, box.top() + s * 0.7),
                                 QPointF(x - s * 0.05, box.top() + s * 0.86));
            } else {
                drawDot(painter, QPointF(x, box.top() + s * (0.74 + 0.06 * (i % 2))), s * 0.055,
                        colour);
            }
        }
        break;
    }
    case Wind: {
        painter.setPen(
            QPen(weatherColour(Wind), std::max(0.8, s * 0.08), Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        for (int i = 0; i < 3; ++i) {
            const qreal y = box.top() + s * (0.3 + 0.2 * i);
            const qreal end = box.left() + s * (i == 1 ? 0.86 : 0.7);
            QPainterPath gust(QPointF(box.left() + s * 0.12, y));
            gust.lineTo(QPointF(end - s * 0.1, y));
            gust.quadTo(QPointF(end + s * 0.04, y), QPointF(end, y - s * 0.1));
            painter.drawPath(gust);
        }
        break;
    }
    default:
        drawDot(painter, box.center(), s * 0.2, weatherColour(kind));
        break;
    }
    painter.restore();
}

// Where each day of the holiday stands across a chart over the days.
struct DayScale {
    qreal left;
    qreal step;
    qreal centre(int day) const { return left + (day + 0.5) * step; }
};

// The days named under a chart over the days: the first and then one every week or more, as
// far apart as their names need.
void drawDayAxis(QPainter& painter, const HolidayReview& review, const DayScale& scale, qreal y,
                 qreal right) {
    const QFont font = sheetFont(10);
    int every = std::max(1, static_cast<int>(std::ceil(40 / scale.step)));
    if (review.length() > 14) {
        every = (every + 6) / 7 * 7;
    }
    for (int i = 0; i < review.length(); i += every) {
        const QDate day = review.days[static_cast<size_t>(i)].date;
        const qreal x = scale.centre(i);
        const QRectF box(x - 22, y, 44, kDayAxis);
        if (box.right() > right + 20) {
            break;
        }
        drawText(painter, box, QStringLiteral("%1/%2").arg(day.month()).arg(day.day()), font, kGrey,
                 Qt::AlignCenter);
    }
}

// Today as a dashed line across a chart over the days.
void drawToday(QPainter& painter, const HolidayReview& review, const DayScale& scale, qreal top,
               qreal bottom) {
    if (!review.todayAt) {
        return;
    }
    QPen pen(kAccent, 1, Qt::DashLine);
    pen.setDashPattern({3, 3});
    painter.setPen(pen);
    const qreal x = scale.centre(*review.todayAt);
    painter.drawLine(QPointF(x, top), QPointF(x, bottom));
}

// The kinds counted, most first, the earlier kind first among equals.
std::vector<int> countedKinds(const std::vector<int>& counts) {
    std::vector<int> order(counts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&counts](int a, int b) {
        return counts[static_cast<size_t>(a)] > counts[static_cast<size_t>(b)];
    });
    order.erase(
        std::remove_if(order.begin(), order.end(),
                       [&counts](int kind) { return counts[static_cast<size_t>(kind)] == 0; }),
        order.end());
    return order;
}

} // namespace

ReviewSheet::ReviewSheet(HolidayReview review, QString bookName)
    : review_(std::move(review)), bookName_(std::move(bookName)) {}

QRectF ReviewSheet::partRect(Part part) {
    switch (part) {
    case Part::Calendar:
        return kCalendarArea;
    case Part::MoodDays:
        return kMoodDaysArea;
    case Part::MoodCounts:
        return kMoodCountsArea;
    case Part::WeatherCounts:
        return kWeatherCountsArea;
    case Part::Characters:
        return kCharactersArea;
    case Part::Numbers:
        return kNumbersArea;
    }
    return {};
}

void ReviewSheet::paintInto(QPainter& painter, const QRectF& area) const {
    const qreal scale = std::min(area.width() / kSize.width(), area.height() / kSize.height());
    painter.save();
    painter.translate(area.left() + (area.width() - kSize.width() * scale) / 2, area.top());
    painter.scale(scale, scale);
    paint(painter);
    painter.restore();
}

void ReviewSheet::paint(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), kSize), Qt::white);
    paintHeading(painter);
    paintCalendar(painter, kCalendarArea);
    paintRuns(painter);
    paintMoodDays(painter, kMoodDaysArea);
    paintCounts(painter, kMoodCountsArea, Part::MoodCounts);
    paintCounts(painter, kWeatherCountsArea, Part::WeatherCounts);
    paintCharacters(painter, kCharactersArea);
    paintNumbers(painter, kNumbersArea);
    painter.restore();
}

void ReviewSheet::paintHeading(QPainter& painter) const {
    const QFont title = sheetFont(20, true);
    drawText(painter, QRectF(16, 6, 600, 30),
             elided(QStringLiteral("《") + bookName_ + QStringLiteral("》假期回顾"), title, 600),
             title, kInk);
    const QFont line = sheetFont(13);
    drawText(painter, QRectF(16, 36, 600, 20),
             elided(spanText(review_) + QStringLiteral("　·　") + progressText(review_), line, 600),
             line, kGrey);

    // How far into the holiday today is.
    const QRectF bar(640, 38, 224, 10);
    qreal share = 0;
    QString where;
    if (review_.todayAt) {
        share = (*review_.todayAt + 1.0) / review_.holidayDays;
        where = QStringLiteral("第%1天 / %2天").arg(*review_.todayAt + 1).arg(review_.holidayDays);
    } else if (review_.today < review_.firstDay()) {
        where = QStringLiteral("还没开始");
    } else {
        share = 1;
        where = QStringLiteral("已经结束");
    }
    drawText(painter, QRectF(bar.left(), 14, bar.width(), 20), where, sheetFont(12), kGrey,
             Qt::AlignRight | Qt::AlignVCenter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPanelLine);
    painter.drawRoundedRect(bar, 5, 5);
    if (share > 0) {
        painter.setBrush(kFrame);
        painter.drawRoundedRect(
            QRectF(bar.topLeft(),
                   QSizeF(std::max(bar.height(), bar.width() * share), bar.height())),
            5, 5);
    }
    painter.setPen(QPen(kPanelLine, 1));
    painter.drawLine(QPointF(16, 61.5), QPointF(kSize.width() - 16, 61.5));
}

void ReviewSheet::paintCalendar(QPainter& painter, const QRectF& area) const {
    const QRectF content = drawPanel(painter, area, QStringLiteral("假期日历"));
    const qreal column = content.width() / 7;
    const QFont small = sheetFont(11);
    static const char16_t* const weekdays[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};
    for (int c = 0; c < 7; ++c) {
        drawText(painter, QRectF(content.left() + c * column, content.top(), column, 16),
                 QString::fromUtf16(weekdays[c]), small, kGrey, Qt::AlignCenter);
    }

    const QRectF room(content.left(), content.top() + 18, content.width(), content.height() - 40);
    const int offset = review_.firstDay().dayOfWeek() - 1;
    const int rows = (offset + review_.length() + 6) / 7;
    const qreal rowHeight = std::min(column - 2, room.height() / rows);
    // A holiday of a few weeks leaves room: its weeks stand in the middle of it.
    const QRectF grid(room.left(), room.top() + (room.height() - rowHeight * rows) / 2,
                      room.width(), rowHeight * rows);
    const bool roomy = rowHeight >= 28;
    for (int i = 0; i < review_.length(); ++i) {
        const HolidayReview::Day& day = review_.days[static_cast<size_t>(i)];
        const int slot = offset + i;
        const int week = slot / 7;
        const qreal gap = std::min(2.0, rowHeight / 8);
        const QRectF cell = QRectF(grid.left() + (slot % 7) * column, grid.top() + week * rowHeight,
                                   column, rowHeight)
                                .adjusted(gap, gap, -gap, -gap);
        const qreal radius = std::min(6.0, cell.height() / 4);
        const bool written = day.entries > 0;
        const bool missed = !written && day.date < review_.today;
        const bool today = day.date == review_.today;
        QColor numberColour = kGrey;
        if (written) {
            const QColor colour = moodColour(*day.mood);
            painter.setPen(QPen(colour.darker(110), 1));
            painter.setBrush(mix(colour, Qt::white, 0.55));
            numberColour = kInk;
        } else if (missed) {
            QPen dashed(kMissed, 1, Qt::DashLine);
            dashed.setDashPattern({3, 2});
            painter.setPen(dashed);
            painter.setBrush(QColor(0xfd, 0xf1, 0xf1));
            numberColour = kMissed;
        } else {
            painter.setPen(QPen(kPanelLine, 1));
            painter.setBrush(Qt::white);
        }
        painter.drawRoundedRect(cell, radius, radius);
        if (today) {
            painter.setPen(QPen(kAccent, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(cell.adjusted(1, 1, -1, -1), radius, radius);
        }
        if (cell.height() < 16) {
            continue;
        }
        const QString number =
            i == 0 || day.date.day() == 1
                ? QStringLiteral("%1月%2").arg(day.date.month()).arg(day.date.day())
                : QString::number(day.date.day());
        drawText(painter, QRectF(cell.left() + 4, cell.top() + 1, cell.width() - 6, 14), number,
                 sheetFont(10), today ? kAccent : numberColour);
        if (!roomy) {
            continue;
        }
        if (written) {
            const qreal r = std::min(cell.width() * 0.28, (cell.height() - 14) / 2 - 1);
            drawFace(painter, QPointF(cell.center().x(), cell.bottom() - r - 3), r, *day.mood);
        } else if (missed || today) {
            drawText(painter, cell.adjusted(0, 12, 0, 0),
                     missed ? QStringLiteral("漏写") : QStringLiteral("今天"), sheetFont(10),
                     missed ? kMissed : kAccent, Qt::AlignCenter);
        }
    }

    // What the cells mean.
    const qreal y = content.bottom() - 14;
    qreal x = content.left() + 2;
    const auto key = [&](const QString& text, const QColor& fill, const QPen& pen) {
        painter.setPen(pen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(x, y + 2, 12, 10), 3, 3);
        const qreal width = QFontMetricsF(small).horizontalAdvance(text);
        drawText(painter, QRectF(x + 16, y, width + 2, 14), text, small, kGrey);
        x += 16 + width + 14;
    };
    key(QStringLiteral("写了（颜色是心情）"), mix(moodColour(Happy), Qt::white, 0.55),
        QPen(moodColour(Happy).darker(110), 1));
    QPen dashed(kMissed, 1, Qt::DashLine);
    dashed.setDashPattern({2, 2});
    key(QStringLiteral("漏写"), QColor(0xfd, 0xf1, 0xf1), dashed);
    key(QStringLiteral("还没到"), Qt::white, QPen(kPanelLine, 1));
}

void ReviewSheet::paintRuns(QPainter& painter) const {
    const QRectF area = kRunsArea;
    drawText(painter, QRectF(area.left() + 2, area.top(), area.width(), 26),
             currentRunText(review_), sheetFont(20, true), kRun);
    drawText(painter, QRectF(area.left() + 2, area.top() + 28, area.width(), 18),
             longestRunText(review_), sheetFont(13), kInk);
    const QStringList notes = reviewNotes(review_);
    if (!notes.isEmpty()) {
        painter.save();
        const QRectF box(area.left() + 2, area.top() + 50, area.width() - 4, area.height() - 50);
        painter.setClipRect(box);
        drawText(painter, box, notes.join(QString()), sheetFont(11), kGrey,
                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        painter.restore();
    }
}

void ReviewSheet::paintMoodDays(QPainter& painter, const QRectF& area) const {
    const QRectF content = drawPanel(painter, area, QStringLiteral("每天的心情"));
    std::vector<int> kinds;
    for (const HolidayReview::Day& day : review_.days) {
        if (day.mood && std::find(kinds.begin(), kinds.end(), *day.mood) == kinds.end()) {
            kinds.push_back(*day.mood);
        }
    }
    if (kinds.empty()) {
        drawText(painter, content, QStringLiteral("假期里还没有写日记"), sheetFont(12), kGrey,
                 Qt::AlignCenter);
        return;
    }
    std::sort(kinds.begin(), kinds.end());

    const QRectF plot(content.left() + kRowNames, content.top(), content.width() - kRowNames,
                      content.height() - kDayAxis);
    const qreal rowHeight = std::min(22.0, plot.height() / static_cast<qreal>(kinds.size()));
    const qreal top =
        plot.top() + (plot.height() - rowHeight * static_cast<qreal>(kinds.size())) / 2;
    const auto rowCentre = [&](int kind) {
        const auto row = std::find(kinds.begin(), kinds.end(), kind) - kinds.begin();
        return top + (static_cast<qreal>(row) + 0.5) * rowHeight;
    };
    const QFont names = sheetFont(std::clamp(static_cast<int>(rowHeight) - 1, 9, 11));
    for (const int kind : kinds) {
        const qreal y = rowCentre(kind);
        drawText(painter, QRectF(content.left(), y - 8, kRowNames - 8, 16),
                 moodKinds().kinds()[kind], names, kInk, Qt::AlignRight | Qt::AlignVCenter);
        QPen guide(kPanelLine, 1, Qt::DotLine);
        painter.setPen(guide);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }

    const DayScale scale{plot.left(), plot.width() / review_.length()};
    drawToday(painter, review_, scale, plot.top(), plot.bottom());
    // Days written one after the other are joined, so the mood's ups and downs show.
    painter.setPen(QPen(QColor(0xb4, 0xc2, 0xcf), 1.2));
    for (int i = 1; i < review_.length(); ++i) {
        const HolidayReview::Day& before = review_.days[static_cast<size_t>(i - 1)];
        const HolidayReview::Day& day = review_.days[static_cast<size_t>(i)];
        if (before.mood && day.mood) {
            painter.drawLine(QPointF(scale.centre(i - 1), rowCentre(*before.mood)),
                             QPointF(scale.centre(i), rowCentre(*day.mood)));
        }
    }
    const qreal radius = std::min({scale.step * 0.45, rowHeight * 0.42, 8.0});
    for (int i = 0; i < review_.length(); ++i) {
        const HolidayReview::Day& day = review_.days[static_cast<size_t>(i)];
        if (!day.mood) {
            continue;
        }
        const QPointF at(scale.centre(i), rowCentre(*day.mood));
        if (radius >= 5) {
            drawFace(painter, at, radius, *day.mood);
        } else {
            drawDot(painter, at, std::max(1.5, radius), moodColour(*day.mood));
        }
    }
    drawDayAxis(painter, review_, scale, plot.bottom() + 1, plot.right());
}

void ReviewSheet::paintCounts(QPainter& painter, const QRectF& area, Part part) const {
    const bool moods = part == Part::MoodCounts;
    const QRectF content = drawPanel(
        painter, area, moods ? QStringLiteral("心情（天数）") : QStringLiteral("天气（天数）"));
    const EntryKinds& kinds = moods ? moodKinds() : weatherKinds();
    const std::vector<int>& counts = moods ? review_.moodDays : review_.weatherDays;
    const std::vector<int> shown = countedKinds(counts);
    if (shown.empty()) {
        drawText(painter, content, QStringLiteral("还没有"), sheetFont(12), kGrey, Qt::AlignCenter);
        return;
    }
    const qreal rowHeight = std::min(22.0, content.height() / static_cast<qreal>(shown.size()));
    const qreal icon = std::min(16.0, rowHeight - 2);
    const qreal nameWidth = moods ? 50 : 56;
    const qreal countWidth = 34;
    const qreal barLeft = content.left() + nameWidth + icon + 6;
    const qreal barRoom = content.right() - countWidth - barLeft;
    const int most = counts[static_cast<size_t>(shown.front())];
    const QFont font = sheetFont(std::clamp(static_cast<int>(rowHeight) - 1, 8, 11));
    for (size_t row = 0; row < shown.size(); ++row) {
        const int kind = shown[row];
        const int days = counts[static_cast<size_t>(kind)];
        const qreal top = content.top() + static_cast<qreal>(row) * rowHeight;
        const qreal middle = top + rowHeight / 2;
        drawText(painter, QRectF(content.left(), top, nameWidth, rowHeight), kinds.kinds()[kind],
                 font, kInk);
        const QRectF iconBox(content.left() + nameWidth, middle - icon / 2, icon, icon);
        const QColor colour = moods ? moodColour(kind) : weatherColour(kind);
        if (moods) {
            drawFace(painter, iconBox.center(), icon / 2 - 0.5, kind);
        } else {
            drawWeather(painter, iconBox, kind);
        }
        const qreal width = std::max(2.0, barRoom * days / most);
        const qreal height = std::max(2.0, rowHeight * 0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(barLeft, middle - height / 2, width, height), 3, 3);
        drawText(painter, QRectF(barLeft + width + 4, top, countWidth + 10, rowHeight),
                 QStringLiteral("%1天").arg(days), font, kGrey);
    }
}

void ReviewSheet::paintCharacters(QPainter& painter, const QRectF& area) const {
    const QRectF content = drawPanel(painter, area, QStringLiteral("每天写的字"));
    int most = 0;
    for (const HolidayReview::Day& day : review_.days) {
        most = std::max(most, day.characters);
    }
    const QFont small = sheetFont(10);
    // Room at the top for a day's goal.
    const int top = std::max(most, dailyGoal.value_or(0));
    const QRectF plot(content.left() + kRowNames, content.top() + 2, content.width() - kRowNames,
                      content.height() - kDayAxis - 2);
    painter.setPen(QPen(kPanelLine, 1));
    painter.drawLine(QPointF(plot.left(), plot.bottom() + 0.5),
                     QPointF(plot.right(), plot.bottom() + 0.5));
    if (top == 0) {
        drawText(painter, plot, QStringLiteral("假期里还没有写字"), sheetFont(12), kGrey,
                 Qt::AlignCenter);
        return;
    }
    drawText(painter, QRectF(content.left(), plot.top() - 6, kRowNames - 8, 12),
             QStringLiteral("%1字").arg(top), small, kGrey, Qt::AlignRight | Qt::AlignVCenter);
    drawText(painter, QRectF(content.left(), plot.bottom() - 6, kRowNames - 8, 12),
             QStringLiteral("0"), small, kGrey, Qt::AlignRight | Qt::AlignVCenter);
    QPen guide(kPanelLine, 1, Qt::DotLine);
    painter.setPen(guide);
    painter.drawLine(QPointF(plot.left(), plot.top()), QPointF(plot.right(), plot.top()));

    const DayScale scale{plot.left(), plot.width() / review_.length()};
    drawToday(painter, review_, scale, plot.top(), plot.bottom());
    const qreal width = std::max(1.0, std::min(scale.step * 0.7, 14.0));
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < review_.length(); ++i) {
        const HolidayReview::Day& day = review_.days[static_cast<size_t>(i)];
        if (day.characters == 0) {
            continue;
        }
        const qreal height = std::max(1.5, plot.height() * day.characters / top);
        painter.setBrush(day.characters == most ? kAccent : kFrame);
        painter.drawRoundedRect(
            QRectF(scale.centre(i) - width / 2, plot.bottom() - height, width, height),
            std::min(2.0, width / 3), std::min(2.0, width / 3));
    }
    if (dailyGoal && *dailyGoal > 0) {
        // The goal as a dashed line over the bars, its number at its end.
        const qreal y = plot.bottom() - plot.height() * *dailyGoal / top;
        painter.setPen(QPen(kAccent, 1.5, Qt::DashLine));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        drawText(painter, QRectF(plot.right() - 120, y - 14, 118, 12),
                 QStringLiteral("目标%1字").arg(*dailyGoal), small, kAccent,
                 Qt::AlignRight | Qt::AlignVCenter);
    }
    drawDayAxis(painter, review_, scale, plot.bottom() + 1, plot.right());
}

std::optional<int> dailyGoalOf(const BookRecord& book) {
    return book.dailyGoal > 0 ? std::optional<int>(book.dailyGoal) : std::nullopt;
}

void ReviewSheet::paintNumbers(QPainter& painter, const QRectF& area) const {
    const std::vector<ReviewNumber> numbers = reviewNumbers(review_);
    const qreal gap = 8;
    const qreal width = (area.width() - gap * static_cast<qreal>(numbers.size() - 1)) /
                        static_cast<qreal>(numbers.size());
    const QFont value = sheetFont(17, true);
    const QFont caption = sheetFont(11);
    for (size_t i = 0; i < numbers.size(); ++i) {
        const QRectF tile(area.left() + static_cast<qreal>(i) * (width + gap), area.top(), width,
                          area.height());
        painter.setPen(QPen(kPanelLine, 1));
        painter.setBrush(kPanel);
        painter.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        drawText(painter, QRectF(tile.left() + 6, tile.top() + 3, tile.width() - 12, 24),
                 elided(numbers[i].value, value, tile.width() - 12), value, kAccent,
                 Qt::AlignCenter);
        drawText(painter, QRectF(tile.left() + 6, tile.top() + 27, tile.width() - 12, 16),
                 elided(numbers[i].caption, caption, tile.width() - 12), caption, kGrey,
                 Qt::AlignCenter);
    }
}

QByteArray reviewPdf(const ReviewSheet& sheet) {
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        if (!buffer.open(QIODevice::WriteOnly)) {
            return {};
        }
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("假期回顾 - ") + sheet.bookName());
        writer.setCreator(QStringLiteral("Wendlow"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            return {};
        }
        sheet.paintInto(
            painter,
            QRectF(QPointF(0, 0), writer.pageLayout().paintRectPixels(writer.resolution()).size()));
        if (!painter.end()) {
            return {};
        }
    }
    return pdf;
}

QByteArray reviewPng(const ReviewSheet& sheet) {
    constexpr int kScale = 2;
    QImage image((ReviewSheet::kSize * kScale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(kScale, kScale);
        sheet.paint(painter);
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        return {};
    }
    return png;
}

} // namespace wendlow
