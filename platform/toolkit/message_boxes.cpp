/*
 * Shows an application-modal Qt message box with fixed Chinese captions, and maps the button that
 * closed it back to a MessageBoxes answer.
 */
#include "message_boxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace wendlow {

int QtMessageBoxes::show(const Text& text, Buttons buttons) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("信息："), toUnicode(text));
    box.setObjectName(QStringLiteral("信息框"));
    box.setWindowModality(Qt::ApplicationModal);
    if (buttons == YesNoCancel) {
        QPushButton* yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
        QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
        // Enter takes the answer that loses nothing.
        box.setDefaultButton(no);
        box.exec();
        if (box.clickedButton() == yes) {
            return AnsweredYes;
        }
        // Escape, or closing the window, presses Cancel, so any close other than Yes or No counts
        // as Cancel.
        return box.clickedButton() == no ? AnsweredNo : AnsweredCancel;
    }
    QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    if (buttons == OkCancel) {
        cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    } else {
        box.setEscapeButton(ok);
    }
    box.setDefaultButton(ok);
    box.exec();
    // With OK alone, Escape presses OK, so the result is always AnsweredOk. With OK and Cancel,
    // anything but OK counts as Cancel.
    return (cancel && box.clickedButton() != ok) ? AnsweredCancel : AnsweredOk;
}

} // namespace wendlow
