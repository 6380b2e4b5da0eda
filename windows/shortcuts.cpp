#include "shortcuts.h"

#include "window_host.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>

namespace wendlow {

namespace {

struct ToolbarKey {
    QStringView caption;
    QKeyCombination keys;
};

constexpr ToolbarKey kToolbarKeys[] = {
    {u"新建文件", QKeyCombination(Qt::CTRL, Qt::Key_N)},
    {u"保存文件", QKeyCombination(Qt::CTRL, Qt::Key_S)},
};

// Selects all of a line edit's text once it has the keyboard, so that typing replaces it. A
// window that is not active yet gets the keyboard only when it becomes active.
class SelectAllOnFocus final : public QObject {
  public:
    explicit SelectAllOnFocus(QLineEdit* edit) : QObject(edit), edit_(edit) {
        edit->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, edit_, &QLineEdit::selectAll);
            deleteLater();
        }
        return false;
    }

  private:
    QLineEdit* edit_;
};

} // namespace

void giveToolbarShortcuts(QToolBar* toolbar) {
    const QList<QAction*> actions = toolbar->actions();
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            continue;
        }
        QString tip;
        for (const ToolbarKey& key : kToolbarKeys) {
            if (action->objectName() == key.caption) {
                const QKeySequence keys(key.keys);
                action->setShortcut(keys);
                tip = action->objectName() + QStringLiteral(" (") +
                      keys.toString(QKeySequence::PortableText) + QLatin1Char(')');
            }
        }
        // A button takes its action's tooltip, which is the caption unless set; the buttons
        // without keys show none.
        action->setToolTip(tip);
        if (QWidget* button = toolbar->widgetForAction(action)) {
            button->setToolTip(tip);
        }
    }
}

void addFindShortcut(QWidget* window, WindowHost& host) {
    auto* find = new QShortcut(QKeySequence(QKeyCombination(Qt::CTRL, Qt::Key_F)), window);
    QObject::connect(find, &QShortcut::activated, window, [&host] { host.focusSearchBox(); });
}

bool focusSearchBoxOf(QWidget* window) {
    if (!window || !window->isVisible()) {
        return false;
    }
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("Text_查找"));
    if (!box || !box->isVisible()) {
        return false;
    }
    window->raise();
    window->activateWindow();
    if (box->hasFocus()) {
        box->selectAll();
    } else {
        new SelectAllOnFocus(box);
    }
    box->setFocus(Qt::ShortcutFocusReason);
    return true;
}

} // namespace wendlow
