#include "entry_schema.h"

#include <algorithm>

namespace wendlow {

namespace {

// The rows stand in the order of their field numbers, so a field's row is found by its number.
constexpr bool rowsInFieldOrder() {
    int number = 1;
    for (const EntryFieldSpec& row : kEntrySchema) {
        if (static_cast<int>(row.field) != number++) {
            return false;
        }
    }
    return true;
}
static_assert(rowsInFieldOrder(), "kEntrySchema lists the fields in the order of their numbers");

} // namespace

bool DiaryEntry::isEmpty() const {
    return std::all_of(std::begin(kEntrySchema), std::end(kEntrySchema),
                       [this](const EntryFieldSpec& row) { return (this->*row.text).isEmpty(); });
}

const EntryFieldSpec& entryFieldSpec(EntryField field) {
    return kEntrySchema[static_cast<int>(field) - 1];
}

const EntryFieldSpec& fieldReadAs(WhenRead whenRead) {
    const auto* row =
        std::find_if(std::begin(kEntrySchema), std::end(kEntrySchema),
                     [whenRead](const EntryFieldSpec& r) { return r.whenRead == whenRead; });
    return *row;
}

} // namespace wendlow
