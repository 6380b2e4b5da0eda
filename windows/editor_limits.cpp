#include "editor_limits.h"

#include "text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

namespace wendlow {

namespace {

// Refuses an edit that would make the text longer than the field keeps. It has no fixup: a
// longer text the program put in stays whole when the box loses the focus.
class StoredBytesLimit final : public QValidator {
  public:
    StoredBytesLimit(int bytes, QObject* parent) : QValidator(parent), bytes_(bytes) {}
    State validate(QString& input, int&) const override {
        return fromUnicode(input).size() <= bytes_ ? Acceptable : Invalid;
    }

  private:
    int bytes_;
};

} // namespace

int storedBytes(EntryField field) {
    return entryFieldSpec(field).width;
}

void limitToStoredBytes(QLineEdit* edit, EntryField field) {
    edit->setValidator(new StoredBytesLimit(storedBytes(field), edit));
}

void limitToStoredBytes(QComboBox* combo, EntryField field) {
    combo->setValidator(new StoredBytesLimit(storedBytes(field), combo));
}

} // namespace wendlow
