#include "field_controls.h"

#include "editor_limits.h"
#include "editor_text.h"
#include "widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace wendlow {

Text storedText(const QWidget* control) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return fromUnicode(edit->text());
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        return fromUnicode(combo->currentText());
    }
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(control)) {
        return contentToText(box->toPlainText());
    }
    return {};
}

void showStoredText(QWidget* control, const Text& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        setTextFromStart(edit, toUnicode(text));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        setTextFromStart(combo->lineEdit(), toUnicode(text));
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
        box->setPlainText(contentFromText(text));
    }
}

void whenTextChanges(QWidget* control, QObject* receiver, const std::function<void()>& changed) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QObject::connect(edit, &QLineEdit::textChanged, receiver, changed);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QObject::connect(combo, &QComboBox::editTextChanged, receiver, changed);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
        QObject::connect(box, &QPlainTextEdit::textChanged, receiver, changed);
    }
}

void limitTyping(QWidget* control, EntryField field) {
    if (entryFieldSpec(field).typing != Typing::WithinWidth) {
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        limitToStoredBytes(edit, field);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        limitToStoredBytes(combo, field);
    }
}

} // namespace wendlow
