#pragma once

#include "entry_schema.h"

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace wendlow {

// The control that shows one field of the entry in the editor: a line edit, an editable combo
// box or a multi-line text box. These read and write any of them the same way, so the editor's
// entry is assembled from a table of (field, control) by the entry schema.
struct FieldControl {
    EntryField field;
    QWidget* control;
};

// The stored text of what the control shows: a multi-line box's line breaks become CR LF.
Text storedText(const QWidget* control);
// Shows a stored text; a one-line box shows its beginning.
void showStoredText(QWidget* control, const Text& text);
// Runs `changed` at every change of the control's text.
void whenTextChanges(QWidget* control, QObject* receiver, const std::function<void()>& changed);
// A one-line control whose field keeps only its width refuses typing beyond it.
void limitTyping(QWidget* control, EntryField field);

} // namespace wendlow
