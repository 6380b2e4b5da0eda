#include "accessible_roles.h"

#include "fixed_window.h"
#include "lunar_calendar_accessible.h"
#include "own_controls_accessible.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace wendlow {

namespace {

class WindowInterface final : public QAccessibleWidget {
  public:
    explicit WindowInterface(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
    QAccessible::Role role() const override {
        return widget()->isModal() ? QAccessible::Dialog : QAccessible::Window;
    }
};

// The label that names a control: one whose buddy it is, in the same window.
QString buddyText(const QWidget* control) {
    const auto labels = control->window()->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        if (label->buddy() == control) {
            return label->text().remove(QLatin1Char('&'));
        }
    }
    return {};
}

// What an editable combo box is called: its accessible name, or else its label's text.
QString comboName(const QComboBox* combo) {
    return combo->accessibleName().isEmpty() ? buddyText(combo) : combo->accessibleName();
}

class ComboInterface final : public QAccessibleWidget {
  public:
    explicit ComboInterface(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        const auto* combo = static_cast<const QComboBox*>(widget());
        switch (kind) {
        case QAccessible::Name:
            return comboName(combo);
        case QAccessible::Value:
            return combo->currentText();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << showMenuAction();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction()) {
            static_cast<QComboBox*>(widget())->showPopup();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* programInterfaces(const QString&, QObject* object) {
    if (auto* combo = qobject_cast<QComboBox*>(object); combo && combo->isEditable()) {
        return new ComboInterface(combo);
    }
    if (auto* window = qobject_cast<FixedWindow*>(object)) {
        return new WindowInterface(window);
    }
    if (QAccessibleInterface* own = ownControlInterface(object)) {
        return own;
    }
    return dayGridInterface(object);
}

// The edit line of an editable combo box has the keyboard when the box has it, so a screen
// reader says the edit line's name: it gets the box's when its window shows, once the labels
// are linked. (Qt makes the edit line's interface while the box is being built, before anything
// names it, and reads the name from the property.)
class EditLineNames final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            const auto combos = watched->findChildren<QComboBox*>();
            for (QComboBox* combo : combos) {
                QLineEdit* edit = combo->lineEdit();
                if (edit && edit->accessibleName().isEmpty()) {
                    edit->setAccessibleName(comboName(combo));
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void installAccessibleInterfaces() {
    QAccessible::installFactory(&programInterfaces);
    const QString namer = QStringLiteral("wendlow_edit_line_names");
    if (!qApp->findChild<QObject*>(namer, Qt::FindDirectChildrenOnly)) {
        auto* names = new EditLineNames(qApp);
        names->setObjectName(namer);
        qApp->installEventFilter(names);
    }
}

} // namespace wendlow
