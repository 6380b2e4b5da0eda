#pragma once

#include "gui_support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace wendlow::test {

const QString kFontDialog = QStringLiteral("字体对话框");

// What the user picks in the toolkit's font dialog; an empty text leaves that choice alone.
struct FontPick {
    QString family = {};
    QString style = {};
    QString size = {};
    bool strikeOut = false;
    bool underline = false;
    bool accept = true;
};

// Clicks a line of a list as the user does.
inline bool clickListLine(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty()) {
        return false;
    }
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.first()).center());
    return list->currentItem() == found.first();
}

// The lines a list shows, top to bottom.
inline QStringList listLines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) {
        lines << list->item(i)->text();
    }
    return lines;
}

// Picks in the open font dialog with mouse and keyboard, then presses 确定 or 取消. False when a
// control or a line to click was not there.
inline bool pickInFontDialog(QWidget* dialog, const FontPick& pick) {
    auto* families = dialog->findChild<QListWidget*>(QStringLiteral("字体列表"));
    auto* styles = dialog->findChild<QListWidget*>(QStringLiteral("字形列表"));
    auto* size = dialog->findChild<QLineEdit*>(QStringLiteral("大小"));
    auto* strikeOut = dialog->findChild<QCheckBox*>(QStringLiteral("删除线"));
    auto* underline = dialog->findChild<QCheckBox*>(QStringLiteral("下划线"));
    auto* button = dialog->findChild<QAbstractButton*>(pick.accept ? QStringLiteral("确定")
                                                                   : QStringLiteral("取消"));
    if (!families || !styles || !size || !strikeOut || !underline || !button) {
        return false;
    }
    if ((!pick.family.isEmpty() && !clickListLine(families, pick.family)) ||
        (!pick.style.isEmpty() && !clickListLine(styles, pick.style))) {
        return false;
    }
    if (!pick.size.isEmpty()) {
        retype(size, pick.size);
    }
    if (strikeOut->isChecked() != pick.strikeOut) {
        clickCheckBox(strikeOut);
    }
    if (underline->isChecked() != pick.underline) {
        clickCheckBox(underline);
    }
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

} // namespace wendlow::test
