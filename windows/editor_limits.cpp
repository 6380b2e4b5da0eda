#include "editor_limits.h"

#include "byte_limit.h"

#include <QComboBox>
#include <QLineEdit>

namespace wendlow {

int storedBytes(EntryField field) {
    return entryFieldSpec(field).width;
}

void limitToStoredBytes(QLineEdit* edit, EntryField field) {
    edit->setValidator(new GbkByteLimit(storedBytes(field), GbkByteLimit::Longer::Kept, edit));
}

void limitToStoredBytes(QComboBox* combo, EntryField field) {
    combo->setValidator(new GbkByteLimit(storedBytes(field), GbkByteLimit::Longer::Kept, combo));
}

} // namespace wendlow
