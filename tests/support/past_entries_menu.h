#pragma once

// The past-entries window's pop-up menu, used with the mouse as a pupil does.

#include "past_entries_window.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QTest>

namespace wendlow::test {

// Chooses an enabled item of the menu that is up; false (and the menu closed) when it is not up
// or has no such item to choose.
inline bool chooseFromOpenMenu(PastEntriesWindow* window, const QString& item) {
    QMenu* menu = window->menu();
    if (!menu->isVisible()) {
        return false;
    }
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        if (action->text() == item && action->isEnabled()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return !menu->isVisible();
        }
    }
    menu->close();
    return false;
}

// Pops the menu up at the top of the list, a line selected or not, and chooses an item.
inline bool chooseFromListMenu(PastEntriesWindow* window, const QString& item) {
    QTest::mousePress(window->list()->viewport(), Qt::RightButton, {}, QPoint(20, 10));
    return chooseFromOpenMenu(window, item);
}

} // namespace wendlow::test
