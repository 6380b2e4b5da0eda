#include "book_fields.h"

#include "widgets.h"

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

} // namespace wendlow
