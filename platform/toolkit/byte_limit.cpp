#include "byte_limit.h"

#include "text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolTip>

namespace wendlow {

namespace {

// The line edit a limit is set on: the box itself, or an editable combo box's.
QLineEdit* lineEditOf(QObject* box) {
    if (auto* edit = qobject_cast<QLineEdit*>(box)) {
        return edit;
    }
    auto* combo = qobject_cast<QComboBox*>(box);
    return combo ? combo->lineEdit() : nullptr;
}

} // namespace

GbkByteLimit::GbkByteLimit(int bytes, Longer longer, QObject* parent)
    : QValidator(parent), bytes_(bytes), longer_(longer) {
    QLineEdit* edit = lineEditOf(parent);
    if (!edit) {
        return;
    }
    auto* box = qobject_cast<QWidget*>(parent);
    if (box->toolTip().isEmpty()) {
        box->setToolTip(limitText(bytes));
    }
    // A key that does nothing would leave the pupil guessing; the hint stands under the box
    // until the next key or click.
    connect(edit, &QLineEdit::inputRejected, box, [box, bytes] {
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), refusedText(bytes), box);
    });
}

QString GbkByteLimit::limitText(int bytes) {
    return QStringLiteral("最多%1个汉字（%2个字母）").arg(bytes / 2).arg(bytes);
}

QString GbkByteLimit::refusedText(int bytes) {
    return QStringLiteral("写满了：这里最多只能写%1个汉字（%2个字母）哦！")
        .arg(bytes / 2)
        .arg(bytes);
}

QValidator::State GbkByteLimit::validate(QString& input, int&) const {
    return fromUnicode(input).size() <= bytes_ ? Acceptable : Invalid;
}

void GbkByteLimit::fixup(QString& input) const {
    if (longer_ == Longer::Kept) {
        return;
    }
    while (!input.isEmpty() && fromUnicode(input).size() > bytes_) {
        input.chop(input.back().isLowSurrogate() && input.size() > 1 ? 2 : 1);
    }
}

} // namespace wendlow
