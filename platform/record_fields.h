#pragma once

#include "text.h"

namespace wendlow {

// Field kinds, by their type codes. The program writes only Integer, FixedText and Memo; the other
// numeric kinds exist so that a file of another layout can be read and judged.
enum class FieldKind : int {
    Byte = 1,
    Short = 2,
    Integer = 3,
    Long = 4,
    Float = 5,
    Double = 6,
    FixedText = 10,
    Memo = 12,
};

inline bool isTextKind(FieldKind kind) {
    return kind == FieldKind::FixedText || kind == FieldKind::Memo;
}
inline bool isNumericKind(FieldKind kind) {
    return !isTextKind(kind);
}
inline bool isRealKind(FieldKind kind) {
    return kind == FieldKind::Float || kind == FieldKind::Double;
}

struct FieldSpec {
    Text name; // at most 16 bytes, unique ignoring case
    FieldKind kind;
    int width; // bytes, for FixedText fields
};

// One field's value: text for FixedText and Memo fields, a number for the numeric kinds.
struct FieldValue {
    FieldKind kind = FieldKind::FixedText;
    Text text;
    qint64 integer = 0;
    double real = 0.0;

    static FieldValue ofText(const Text& t) { return {FieldKind::FixedText, t, 0, 0.0}; }
    static FieldValue ofInteger(qint64 v) { return {FieldKind::Long, {}, v, 0.0}; }
    static FieldValue ofReal(double v) { return {FieldKind::Double, {}, 0, v}; }
};

// What names one record for as long as it exists. Positions move down when an earlier record
// goes; a key stays with its record and is never given to another record of the file, not even
// after its own record was removed.
struct RecordKey {
    qint64 id = 0;
    friend auto operator<=>(const RecordKey&, const RecordKey&) = default;
};

enum class OpenStatus {
    Ok,
    Missing,         // no file at that path
    AlreadyOpen,     // this session already holds that file or alias
    Busy,            // another connection holds the file
    NotARecordStore, // garbage, empty, damaged, or an SQLite file of another layout
    WrongPassword,   // the stored password differs from the one given
    Incompatible,    // a record store whose fields do not fit the ones asked for: a field of
                     // another name or kind where those have one
};

// The version of a file's field list. A file that names none is of the first; a later version
// only ever adds fields at the end.
inline constexpr int kFirstSchemaVersion = 1;

} // namespace wendlow
