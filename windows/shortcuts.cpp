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

// Ctrl with a letter where the meaning is the usual one; otherwise Ctrl+Shift, which no edit
// box of the window claims for itself.
constexpr ToolbarKey kToolbarKeys[] = {
    {u"新建文件", QKeyCombination(Qt::CTRL, Qt::Key_N)},
    {u"保存文件", QKeyCombination(Qt::CTRL, Qt::Key_S)},
    {u"导入导出", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_E)},
    {u"背景颜色", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_B)},
    {u"字体颜色", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_C)},
    {u"字体设置", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_F)},
    {u"加入日期", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_D)},
    {u"发送日记", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_M)},
    {u"相关属性", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_I)},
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
        // A button takes its action's tooltip, which is the caption unless set.
        action->setToolTip(tip);
        if (QWidget* widget = toolbar->widgetForAction(action)) {
            widget->setToolTip(tip);
            // In the Tab order: Space presses it, as any button, and Enter (the window's).
            widget->setFocusPolicy(Qt::TabFocus);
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
