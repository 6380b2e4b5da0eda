#pragma once

#include "record_store.h"

#include <QByteArrayList>

#include <vector>

// A table of the shape the program's own tables have (a fixed-width text, a number and a memo)
// for the record store's tests, and ways to fill it and read it back whole.
namespace wendlow::test::records {

inline std::vector<FieldSpec> diaryFields() {
    return {{"Title", FieldKind::FixedText, 20},
            {"Count", FieldKind::Integer, 0},
            {"Body", FieldKind::Memo, 0}};
}
inline constexpr int kTitle = 1;
inline constexpr int kCount = 2;
inline constexpr int kBody = 3;

struct Row {
    Text title;
    qint64 count;
    Text body;
};

inline bool writeRow(RecordStore& rs, const Row& row) {
    return rs.write("Title", FieldValue::ofText(row.title)) &&
           rs.write("Count", FieldValue::ofInteger(row.count)) &&
           rs.write("Body", FieldValue::ofText(row.body));
}

// A committed store at `path` holding `rows`, with `password` set when one is given.
inline bool makeStore(const QString& path, const std::vector<Row>& rows = {},
                      const Text& password = {}) {
    if (!RecordStore::create(path, diaryFields())) {
        return false;
    }
    RecordStore rs(nullptr);
    bool ok = rs.open(path, "maker", "");
    for (const Row& row : rows) {
        ok = ok && rs.addBlankRecord() && writeRow(rs, row);
    }
    if (!password.isEmpty()) {
        ok = ok && rs.setPassword(password);
    }
    return rs.close("maker") && ok;
}

// Moves to `target` (between -1 and the record count) with relative skips.
inline bool goTo(RecordStore& rs, int target) {
    const int delta = target - rs.position();
    if (delta != 0) {
        rs.skip(delta);
    }
    return rs.position() == target;
}

// One text per record of the current table, from the first, made by `show`.
template <typename Show> QByteArrayList eachRecord(RecordStore& rs, Show show) {
    QByteArrayList out;
    for (int i = 0; i < rs.recordCount(); ++i) {
        if (!goTo(rs, i)) {
            return {QByteArrayLiteral("<cannot reach record>")};
        }
        out.append(show());
    }
    return out;
}

inline QByteArray rowText(const Row& row) {
    return row.title + ' ' + QByteArray::number(row.count) + ' ' + row.body;
}

inline QByteArrayList rowTexts(const std::vector<Row>& rows) {
    QByteArrayList out;
    for (const Row& row : rows) {
        out.append(rowText(row));
    }
    return out;
}

// Every record whole, so that a test sees all fields of all records at once.
inline QByteArrayList rowsOf(RecordStore& rs) {
    return eachRecord(rs, [&rs] {
        return rowText({rs.read(kTitle).text, rs.read(kCount).integer, rs.read(kBody).text});
    });
}

} // namespace wendlow::test::records
