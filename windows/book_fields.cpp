#include "book_fields.h"

#include "book_session.h"
#include "widgets.h"

#include <QDateEdit>
#include <QSpinBox>

namespace wendlow {

QSpinBox* dailyGoalBox(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* box = place(new QSpinBox(parent), name, x, y, w, h);
    box->setRange(0, 99999);
    box->setSingleStep(50);
    box->setSpecialValueText(QStringLiteral("不设"));
    box->setAccessibleName(QStringLiteral("字数目标"));
    box->setToolTip(QStringLiteral("每天想写多少字；不设就没有目标"));
    return box;
}

QDateEdit* holidayStartBox(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* box = place(new QDateEdit(parent), name, x, y, w, h);
    box->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    box->setDateRange(QDate(1900, 1, 1), QDate(2100, 12, 31));
    box->setCalendarPopup(true);
    box->setAccessibleName(QStringLiteral("假期开始"));
    box->setToolTip(QStringLiteral("假期的第一天"));
    return box;
}

HolidaySpan holidaySpanOf(BookSession& book, const QDate& today) {
    HolidaySpan span{book.record().holidayStart, std::max<qint32>(book.record().days, 1)};
    if (!span.first.isValid()) {
        const std::optional<std::vector<DiaryEntry>> entries = book.readAllEntries();
        span.first = entries ? firstEntryDay(*entries, today) : today;
    }
    return span;
}

QString holidayDayText(const HolidaySpan& span, const QDate& today) {
    const std::optional<int> day = span.dayOf(today);
    if (!day) {
        return {};
    }
    QString name;
    switch (holidayKind(span)) {
    case HolidayKind::Winter:
        name = QStringLiteral("寒假");
        break;
    case HolidayKind::Summer:
        name = QStringLiteral("暑假");
        break;
    case HolidayKind::Other:
        name = QStringLiteral("假期");
        break;
    }
    return QStringLiteral("%1第%2天 / 共%3天")
        .arg(name)
        .arg(*day)
        .arg(std::max<qint32>(span.days, 1));
}

} // namespace wendlow
