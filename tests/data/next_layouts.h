#pragma once

#include "table_layouts.h"

namespace wendlow::test {

// A later version of a layout, as a later program would have it: the same fields followed by one
// new field of each kind the program writes, under the next version.
inline TableLayout nextVersionOf(const TableLayout& layout) {
    TableLayout next = layout;
    next.fields.push_back({gbk("新的文字"), FieldKind::FixedText, 20});
    next.fields.push_back({gbk("新的备注"), FieldKind::Memo, 20});
    next.fields.push_back({gbk("新的数字"), FieldKind::Integer, 20});
    next.version = layout.version + 1;
    return next;
}

// Kept for as long as the sessions over them.
inline const TableLayout& nextEntryTable() {
    static const TableLayout layout = nextVersionOf(entryTable());
    return layout;
}
inline const TableLayout& nextRegistryTable() {
    static const TableLayout layout = nextVersionOf(registryTable());
    return layout;
}
inline const TableLayout& nextMailAccountTable() {
    static const TableLayout layout = nextVersionOf(mailAccountTable());
    return layout;
}

// The numbers of the added fields in a later version of `layout`.
struct AddedFields {
    int text;
    int memo;
    int integer;
};
inline AddedFields addedFields(const TableLayout& layout) {
    const int last = static_cast<int>(layout.fields.size());
    return {last + 1, last + 2, last + 3};
}

} // namespace wendlow::test
