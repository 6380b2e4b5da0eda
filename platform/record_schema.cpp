/*
 * Builds the SQL text that lays out a record-store file and checks field lists against that
 * layout; nothing here runs SQL. createScript makes the meta, field-list and records tables. Each
 * memo field gets a table of its own, and every other field becomes a column f<n> of the records
 * table. fieldRowInsert, addFieldStatement and blankRecordInsert give the statements for later
 * steps, all naming a field by its 1-based position in the list. isOwnObject, probeQueries and fit
 * let an opener test an existing file's schema, and its stored field list, against the one asked
 * for.
 */
#include "record_schema.h"

#include <algorithm>
#include <set>

namespace wendlow::record_schema {

namespace {

// These limits are applied by isValidFieldList and isValidField; the name limit counts the bytes
// of the Text, not its characters.
constexpr int kMaxFieldNameBytes = 16;
constexpr int kMaxTextWidth = 255;

// Text and memo kinds store bytes, the two floating kinds REAL, and every other kind INTEGER. In
// the shown callers a Memo never reaches a records column, because createScript and
// addFieldStatement send it to its own table.
std::string_view sqlType(FieldKind kind) {
    switch (kind) {
    case FieldKind::FixedText:
    case FieldKind::Memo:
        return "BLOB";
    case FieldKind::Float:
    case FieldKind::Double:
        return "REAL";
    default:
        return "INTEGER";
    }
}

// The value a blank record holds in a field: zero bytes of the width, or 0.
std::string blankValue(const FieldSpec& field) {
    // zeroblob is an SQL function, so this form suits a VALUES list such as blankRecordInsert's;
    // width 3 gives zeroblob(3).
    if (field.kind == FieldKind::FixedText) {
        return joined({"zeroblob(", std::to_string(field.width), ")"});
    }
    // NULL is reached by Memo only, and blankRecordInsert leaves memo fields out.
    return isNumericKind(field.kind) ? "0" : "NULL";
}

// The same as a literal, which a column's default must be.
std::string blankLiteral(const FieldSpec& field) {
    // Width 3 gives X'000000': two hex digits per byte, the same bytes zeroblob(3) makes, in the
    // literal form an ADD COLUMN default needs.
    if (field.kind == FieldKind::FixedText) {
        return joined({"X'", std::string(static_cast<size_t>(field.width) * 2, '0'), "'"});
    }
    return blankValue(field);
}

// A record without a memo has no row here, since the data column refuses NULL.
std::string memoTableCreate(int fieldNumber) {
    return joined(
        {"CREATE TABLE ", memoTable(fieldNumber), "(id INTEGER PRIMARY KEY, data BLOB NOT NULL);"});
}

bool sameName(const Text& a, const Text& b) {
    return foldAsciiCase(a) == foldAsciiCase(b);
}

// Only the text/number split counts, so a stored Short fits a wanted Integer; the width is not
// compared at all.
bool sameKindOfValue(FieldKind a, FieldKind b) {
    return isTextKind(a) == isTextKind(b);
}

} // namespace

// Sizes the buffer once and then appends, so each call allocates at most once.
std::string joined(std::initializer_list<std::string_view> parts) {
    size_t size = 0;
    for (std::string_view part : parts) {
        size += part.size();
    }
    std::string out;
    out.reserve(size);
    for (std::string_view part : parts) {
        out.append(part);
    }
    return out;
}

// Field 3 gives "f3" and memo table "wendlow_memo_3"; isOwnObject and probeQueries look for these
// same names, so existing files depend on them.
std::string column(int fieldNumber) {
    return joined({"f", std::to_string(fieldNumber)});
}

std::string memoTable(int fieldNumber) {
    return joined({"wendlow_memo_", std::to_string(fieldNumber)});
}

// The kind arrives as a plain int, as read from a file; any value outside the enumerators falls
// out of the switch as false. Width matters only for FixedText.
bool isValidField(int kind, int width) {
    if (kind == static_cast<int>(FieldKind::FixedText)) {
        return width >= 1 && width <= kMaxTextWidth;
    }
    switch (static_cast<FieldKind>(kind)) {
    case FieldKind::Byte:
    case FieldKind::Short:
    case FieldKind::Integer:
    case FieldKind::Long:
    case FieldKind::Float:
    case FieldKind::Double:
    case FieldKind::FixedText:
    case FieldKind::Memo:
        return true;
    }
    return false;
}

bool isValidFieldList(const std::vector<FieldSpec>& fields) {
    if (fields.empty()) {
        return false;
    }
    // Folded names go into a set, so "Name" after "NAME" makes insert report no insertion and the
    // list is refused.
    std::set<Text> names;
    for (const FieldSpec& f : fields) {
        if (f.name.isEmpty() || f.name.size() > kMaxFieldNameBytes ||
            !names.insert(foldAsciiCase(f.name)).second ||
            !isValidField(static_cast<int>(f.kind), f.width)) {
            return false;
        }
    }
    return true;
}

std::string createScript(const std::vector<FieldSpec>& fields) {
    // auto_vacuum can only take effect before the first table exists, so it comes ahead of BEGIN;
    // the transaction is left open for the caller's meta and field rows.
    std::string script = "PRAGMA auto_vacuum = INCREMENTAL;"
                         "BEGIN;"
                         "CREATE TABLE wendlow_meta(key TEXT PRIMARY KEY, value BLOB NOT NULL);"
                         "CREATE TABLE wendlow_fields(no INTEGER PRIMARY KEY, name BLOB NOT NULL,"
                         " kind INTEGER NOT NULL, width INTEGER NOT NULL);";
    // Built apart from the script because memo tables go into the script while columns go here; it
    // is closed at the end.
    std::string records = "CREATE TABLE wendlow_records(id INTEGER PRIMARY KEY,"
                          " deleted INTEGER NOT NULL DEFAULT 0";
    for (size_t i = 0; i < fields.size(); ++i) {
        // A memo field still uses up its number: fields (Text, Memo, Short) give columns f1 and f3
        // and table wendlow_memo_2.
        const int no = static_cast<int>(i) + 1;
        if (fields[i].kind == FieldKind::Memo) {
            script += memoTableCreate(no);
        } else {
            records += joined({", ", column(no), " ", sqlType(fields[i].kind)});
        }
    }
    // A narrow index lets an open learn the record ids without reading every row.
    return joined(
        {script, records, ");CREATE INDEX wendlow_records_ids ON wendlow_records(deleted);"});
}

// The name is bound as a parameter because it is arbitrary bytes; kind and width are plain
// integers and are written in as text.
std::string fieldRowInsert(int fieldNumber, const FieldSpec& field) {
    return joined({"INSERT INTO wendlow_fields VALUES(", std::to_string(fieldNumber), ", ?, ",
                   std::to_string(static_cast<int>(field.kind)), ", ", std::to_string(field.width),
                   ")"});
}

// The default is what lets existing rows read the new column as blank without being rewritten.
std::string addFieldStatement(int fieldNumber, const FieldSpec& field) {
    if (field.kind == FieldKind::Memo) {
        return memoTableCreate(fieldNumber);
    }
    return joined({"ALTER TABLE wendlow_records ADD COLUMN ", column(fieldNumber), " ",
                   sqlType(field.kind), " DEFAULT ", blankLiteral(field)});
}

bool isOwnObject(const Text& type, const Text& name, const std::vector<FieldSpec>& fields) {
    if (type == "index") {
        // SQLite makes the automatic ones for the meta table's key.
        return name == "wendlow_records_ids" || name.startsWith("sqlite_autoindex_wendlow_");
    }
    if (type != "table") {
        return false;
    }
    if (name == "wendlow_meta" || name == "wendlow_fields" || name == "wendlow_records") {
        return true;
    }
    // A memo table counts only at the number of a Memo field, so wendlow_memo_2 is foreign when
    // field 2 is not a memo or the list is shorter.
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].kind == FieldKind::Memo &&
            name == QByteArray::fromStdString(memoTable(static_cast<int>(i) + 1))) {
            return true;
        }
    }
    return false;
}

Fit fit(const std::vector<FieldSpec>& stored, int storedVersion,
        const std::vector<FieldSpec>& wanted, int wantedVersion) {
    // Only positions both lists have are compared; extra fields on either side never make the fit
    // Incompatible.
    const size_t common = std::min(stored.size(), wanted.size());
    for (size_t i = 0; i < common; ++i) {
        if (!sameName(stored[i].name, wanted[i].name) ||
            !sameKindOfValue(stored[i].kind, wanted[i].kind)) {
            return Fit::Incompatible;
        }
    }
    // Stored 3 fields at version 2 against wanted 4 at version 2 gives Older; stored 4 at version
    // 3 against wanted 3 at version 2 gives Fits.
    return stored.size() < wanted.size() || storedVersion < wantedVersion ? Fit::Older : Fit::Fits;
}

std::vector<std::string> probeQueries(const std::vector<FieldSpec>& fields) {
    std::vector<std::string> queries;
    // Memo queries are pushed as they come, and one records query naming every non-memo column
    // goes last.
    std::string records = "SELECT id, deleted";
    for (size_t i = 0; i < fields.size(); ++i) {
        const int no = static_cast<int>(i) + 1;
        if (fields[i].kind == FieldKind::Memo) {
            queries.push_back(joined({"SELECT id, data FROM ", memoTable(no), " LIMIT 0"}));
        } else {
            records += joined({", ", column(no)});
        }
    }
    queries.push_back(records + " FROM wendlow_records LIMIT 0");
    return queries;
}

std::string blankRecordInsert(const std::vector<FieldSpec>& fields) {
    // Memo fields get no row at all, which is how a record reads as having no memo.
    std::string columns = "id, deleted";
    std::string values = "?, 0";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].kind != FieldKind::Memo) {
            columns += joined({", ", column(static_cast<int>(i) + 1)});
            values += joined({", ", blankValue(fields[i])});
        }
    }
    return joined({"INSERT INTO wendlow_records(", columns, ") VALUES(", values, ")"});
}

} // namespace wendlow::record_schema
