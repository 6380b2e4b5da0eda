#include "accessible_roles.h"

#include "fixed_window.h"
#include "lunar_calendar_accessible.h"
#include "own_controls_accessible.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>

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

class ComboInterface final : public QAccessibleWidget {
  public:
    explicit ComboInterface(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        const auto* combo = static_cast<const QComboBox*>(widget());
        switch (kind) {
        case QAccessible::Name:
            return combo->accessibleName().isEmpty() ? buddyText(combo) : combo->accessibleName();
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

} // namespace

void installAccessibleInterfaces() {
    QAccessible::installFactory(&programInterfaces);
}

} // namespace wendlow
