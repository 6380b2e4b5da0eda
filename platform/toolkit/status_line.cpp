/*
 * Sets the label's text and always sends NameChanged, so a screen reader reads the same message
 * again when it is repeated.
 */
#include "status_line.h"

#include <QAccessible>

namespace wendlow {

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
    // A fixed size of zero keeps the label in the widget tree for screen readers while it takes no
    // room.
    setFixedSize(0, 0);
}

void StatusLine::announce(const QString& text) {
    setText(text);
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace wendlow
