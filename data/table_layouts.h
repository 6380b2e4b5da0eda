#pragma once

#include "entry_schema.h"
#include "record_fields.h"
#include "text.h"

#include <vector>

namespace wendlow {

// What one kind of stored file is: the alias it is opened under, the fixed key that every file
// of the kind carries (the program's own, never a user's password), its fields in file order and
// the version of that list. Fields are only ever added at the end, with a higher version, so that
// a file of an earlier version is brought up to date when it is opened.
struct TableLayout {
    Text alias;
    Text fileKey;
    std::vector<FieldSpec> fields;
    int version = kFirstSchemaVersion;
};

// Field numbers, 1-based, as the files have them (an entry's in entry_schema.h).
// Version 2 adds the daily goal in characters, version 3 the holiday's first day.
enum class BookField { Name = 1, Owner, Note, Days, UnlockPassword, DailyGoal, HolidayStart };
// The mail account's first two fields hold the texts cut to 20 bytes, as version 1 kept them;
// version 2 adds the whole texts, the recipient mailed last and the server used.
enum class AccountField { Account = 1, Password, WholeAccount, WholePassword, Recipient, Server };

// A book's entries, `<book name>/Diary.edb`.
const TableLayout& entryTable();
// The registry of books, `DATEINI/Inf.edb`.
const TableLayout& registryTable();
// The remembered mail accounts, `DATEINI/em.edb`.
const TableLayout& mailAccountTable();

// The layout a field belongs to, so that a session over it needs only the field type.
inline const TableLayout& layoutOf(EntryField) {
    return entryTable();
}
inline const TableLayout& layoutOf(BookField) {
    return registryTable();
}
inline const TableLayout& layoutOf(AccountField) {
    return mailAccountTable();
}

} // namespace wendlow
