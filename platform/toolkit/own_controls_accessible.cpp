/*
 * Supplies accessibility interfaces for the program's own widgets. ownControlInterface tests the
 * object's class and wraps it in one of four QAccessibleWidget subclasses, each overriding only
 * the text, state or actions that differ from a generic widget. The drop-down grid has no class of
 * its own: it is recognised as a top-level widget whose parent is a ColourPicker.
 */
#include "own_controls_accessible.h"

#include "colour_picker.h"
#include "picture_button.h"
#include "status_line.h"

#include <QAccessibleWidget>

namespace wendlow {

namespace {

class ColourPickerInterface final : public QAccessibleWidget {
  public:
    explicit ColourPickerInterface(ColourPicker* picker)
        : QAccessibleWidget(picker, QAccessible::ButtonDropDown) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            // The value is the word for the picker's current colour. The name and other texts come
            // from the generic widget.
            return ColourPicker::colourWord(picker()->colour());
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.expanded = picker()->isDroppedDown();
        // Expanded and collapsed are kept opposite, both following whether the grid is dropped
        // down.
        state.collapsed = !state.expanded;
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction(), showMenuAction()} << QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction() || name == showMenuAction()) {
            // Both the press and the show-menu actions open the drop-down grid.
            picker()->dropDown();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

  private:
    ColourPicker* picker() const { return static_cast<ColourPicker*>(widget()); }
};

// The grid a picker drops down: a window of its own, named as its picker, holding the swatches.
class ColourGridInterface final : public QAccessibleWidget {
  public:
    explicit ColourGridInterface(QWidget* grid) : QAccessibleWidget(grid, QAccessible::Window) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            // The parent widget is the picker, so the window's name follows the picker's
            // accessible name.
            return widget()->parentWidget()->accessibleName();
        }
        return QAccessibleWidget::text(kind);
    }
};

class PictureButtonInterface final : public QAccessibleWidget {
  public:
    explicit PictureButtonInterface(PictureButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override {
        // Applies only when no accessible name was set explicitly; a set name wins.
        if (kind == QAccessible::Name && button()->accessibleName().isEmpty()) {
            // The caption without the mark of its mnemonic.
            QString caption = button()->text();
            // "&&" is parked as \x01 so that removing the single '&' spares it, then it is
            // restored as a literal '&'. For example, "&Save && Close" becomes "Save & Close".
            return caption.replace(QLatin1String("&&"), QLatin1String("\x01"))
                .remove(QLatin1Char('&'))
                .replace(QLatin1Char('\x01'), QLatin1Char('&'));
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Pressed follows isDown, the same test paintEvent uses to pick the pressed picture.
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} << QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            // On a disabled button the action is accepted and does nothing.
            if (button()->isEnabled()) {
                button()->click();
            }
            return;
        }
        QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == pressAction() && !button()->shortcut().isEmpty()) {
            // The shortcut is given in the platform's own notation.
            return {button()->shortcut().toString(QKeySequence::NativeText)};
        }
        return QAccessibleWidget::keyBindingsForAction(name);
    }

  private:
    PictureButton* button() const { return static_cast<PictureButton*>(widget()); }
};

class StatusLineInterface final : public QAccessibleWidget {
  public:
    explicit StatusLineInterface(StatusLine* line)
        : QAccessibleWidget(line, QAccessible::StatusBar) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            // The name is the label's text, so each NameChanged event sent by StatusLine::announce
            // carries the new text.
            return static_cast<const StatusLine*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }
};

} // namespace

QAccessibleInterface* ownControlInterface(QObject* object) {
    if (auto* picker = qobject_cast<ColourPicker*>(object)) {
        return new ColourPickerInterface(picker);
    }
    if (auto* grid = qobject_cast<QWidget*>(object);
        grid && grid->isWindow() && qobject_cast<ColourPicker*>(grid->parentWidget())) {
        return new ColourGridInterface(grid);
    }
    if (auto* button = qobject_cast<PictureButton*>(object)) {
        return new PictureButtonInterface(button);
    }
    if (auto* line = qobject_cast<StatusLine*>(object)) {
        return new StatusLineInterface(line);
    }
    return nullptr;
}

} // namespace wendlow
