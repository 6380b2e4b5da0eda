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
// Selects no row but fails when a table or column the field list needs is missing.
std::vector<std::string> probeQueries(const std::vector<FieldSpec>& fields);
// Appends a record whose fields are blank (zero bytes of the width, 0, or no memo) under the id
// bound as its one parameter.
std::string blankRecordInsert(const std::vector<FieldSpec>& fields);

} // namespace wendlow::record_schema
