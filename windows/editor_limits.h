#pragma once

#include "entry_schema.h"

class QComboBox;
class QLineEdit;

namespace wendlow {

// The most bytes of GBK the book keeps of an entry's text field.
int storedBytes(EntryField field);

// Lets the box take only as many bytes as the book keeps of `field`, so that what the pupil
// types is what is saved: a character that would cross the limit is refused. Text the program
// puts in (an opened or imported entry) is shown as given.
void limitToStoredBytes(QLineEdit* edit, EntryField field);
void limitToStoredBytes(QComboBox* combo, EntryField field);

} // namespace wendlow
