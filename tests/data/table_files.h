#pragma once

#include "record_store.h"
#include "table_layouts.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <utility>
#include <vector>

namespace wendlow::test {

// The writes that fill one record: fields by their number, in order.
template <typename Field> using RecordWrites = std::vector<std::pair<Field, FieldValue>>;

// Writes a file of `layout` at `path`, its folder made, holding one record per entry of
// `records`, past the code under test. For a file of another layout or under another key,
// change a copy of the program's layout first.
template <typename Field>
bool writeTableFile(const QString& path, const TableLayout& layout,
                    const std::vector<RecordWrites<Field>>& records = {}) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
        !RecordStore::create(path, layout.fields)) {
        return false;
    }
    RecordStore store(nullptr);
    bool ok = store.open(path, layout.alias, Text()) && store.setPassword(layout.fileKey);
    for (const RecordWrites<Field>& writes : records) {
        ok = ok && store.addBlankRecord();
        for (const auto& [field, value] : writes) {
            ok = ok && store.write(layout.fields[static_cast<size_t>(field) - 1].name, value);
        }
    }
    return store.close(layout.alias) && ok;
}

// Whether the file at `path` has the fields of `layout` and opens under its key, and only under
// that: not without a key.
inline bool hasLayoutAndKey(const QString& path, const TableLayout& layout) {
    RecordStore store(nullptr);
    if (store.open(path, layout.alias, Text()) || !store.open(path, layout.alias, layout.fileKey)) {
        return false;
    }
    const std::vector<FieldSpec> fields = store.fields();
    return std::equal(fields.begin(), fields.end(), layout.fields.begin(), layout.fields.end(),
                      [](const FieldSpec& a, const FieldSpec& b) {
                          return a.name == b.name && a.kind == b.kind && a.width == b.width;
                      });
}

} // namespace wendlow::test
