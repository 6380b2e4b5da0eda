#pragma once

#include "record_fields.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The SQL layout of a record-store file: a meta table (format marker and password), the field
// list, one row per record with a column per non-memo field and a deleted mark, and one table
// per memo field keyed by the record's id.
namespace wendlow::record_schema {

inline constexpr const char* kFormatMarker = "wendlow-records-1";

// Concatenates by appending only. GCC 12 at -O3 takes `"x" + std::string` for an overlapping
// copy (a false -Wrestrict), which -Werror would turn into a failed Release build.
std::string joined(std::initializer_list<std::string_view> parts);

std::string column(int fieldNumber);
std::string memoTable(int fieldNumber);

// A known kind; a text field is 1 to 255 bytes wide.
bool isValidField(int kind, int width);
// Names of 1 to 16 bytes, unique ignoring ASCII case; known kinds; text widths of 1 to 255.
bool isValidFieldList(const std::vector<FieldSpec>& fields);

// Every statement that makes an empty file of these fields, without its rows of meta and
// fields, as one script inside a transaction that it opens and leaves open.
std::string createScript(const std::vector<FieldSpec>& fields);
// The row of the field list for the field of that number, its name bound as the one parameter.
std::string fieldRowInsert(int fieldNumber, const FieldSpec& field);
// Makes the room of a field added to a file: its memo table, or its column, which existing
// records read as blank.
std::string addFieldStatement(int fieldNumber, const FieldSpec& field);

// Whether an entry of the schema (its type and name, as sqlite_schema has them) is one that a
// file of these fields is made with. Anything else (a trigger, a view, another table or index)
// was put there by someone else, and a file holding it is not ours to write.
bool isOwnObject(const Text& type, const Text& name, const std::vector<FieldSpec>& fields);

// How a file's fields, at the version it names, stand to the ones a program asks for.
enum class Fit {
    Fits,         // the same fields, or more (a later version's), at that version or later
    Older,        // an earlier version: fewer fields, or the same ones under an older version
    Incompatible, // a field of another name or kind where the ones asked for have one
};
// Kinds fit when both are texts (FixedText, Memo) or both are numbers; names ignore ASCII case.
Fit fit(const std::vector<FieldSpec>& stored, int storedVersion,
        const std::vector<FieldSpec>& wanted, int wantedVersion);
// Selects no row but fails when a table or column the field list needs is missing.
std::vector<std::string> probeQueries(const std::vector<FieldSpec>& fields);
// Appends a record whose fields are blank (zero bytes of the width, 0, or no memo) under the id
// bound as its one parameter.
std::string blankRecordInsert(const std::vector<FieldSpec>& fields);

} // namespace wendlow::record_schema
