#pragma once

#include "fatal_error.h"
#include "record_fields.h"
#include "text.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace wendlow {

class RecordFile;

// A session over record-store files: open tables known by alias, at most one current, and a
// current position in each. Each open table is one transaction from open to close, so a crash
// leaves a file as it was before or after the operation. Destroying the session closes, and so
// keeps, whatever is still open.
class RecordStore {
  public:
    explicit RecordStore(FatalErrorHandler fatal);
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Writes a new empty table at `path`, replacing an existing file as one step. The directory
    // must exist. The new file has no password.
    static bool create(const QString& path, const std::vector<FieldSpec>& fields);
    // The same, with the file's password already in it (a crash never leaves a file without it)
    // and that version of its field list.
    static bool createWithPassword(const QString& path, const std::vector<FieldSpec>& fields,
                                   const Text& password, int version = kFirstSchemaVersion);

    bool open(const QString& path, const Text& alias, const Text& password);
    // The same, for a file that must hold `fields` first, in this order, at `version` of that
    // list. An older file, under the right password, is brought up to date first, as a change of
    // its own that stays even when the work of the session is dropped; when that change cannot
    // be written the file opens as it is, without the fields it lacks. A file whose fields do not
    // fit fails with Incompatible, one not sound throughout with NotARecordStore, and neither is
    // changed. A later version's file, with more fields, opens as it is.
    bool open(const QString& path, const Text& alias, const Text& password,
              const std::vector<FieldSpec>& fields, int version);
    OpenStatus lastOpenStatus() const { return lastOpenStatus_; }

    bool setPassword(const Text& password);
    // Commits and closes. False when the work of the session could not be made durable.
    bool close(const Text& alias);
    // Closes and drops whatever was done to that table since it was opened.
    void rollback(const Text& alias);
    bool setCurrent(const Text& alias);

    int recordCount();
    int position() const;
    bool addBlankRecord();
    void goToLastRecord();
    bool skip(int n = 1);
    bool deleteRecord();
    bool purge();
    // Whether the current table's file is sound throughout; false when none is current.
    bool isIntact();

    // The key of the current record; nothing where the position holds no record.
    std::optional<RecordKey> currentKey() const;
    // Moves to the record of that key; false, the position unchanged, when there is none.
    bool goToKey(RecordKey key);
    // The keys of the current table's records, in file order.
    std::vector<RecordKey> keys() const;

    FieldValue read(int fieldNumber);
    // Visits a text or memo field of every record that has a value there, in file order, with
    // the record's position; the bytes are valid during the call only. The position stays.
    // False when the field is numeric or could not be read; fatal as `read` without a table
    // or with a field that does not exist.
    bool scanText(int fieldNumber, const std::function<void(int, QByteArrayView)>& visit);
    bool write(const Text& fieldName, const FieldValue& value);

    // The field list of the current table; empty when none is current.
    std::vector<FieldSpec> fields() const;
    // The version of the current table's field list; 0 when none is current.
    int version() const;

  private:
    struct Table {
        std::unique_ptr<RecordFile> file;
        qsizetype position = 0; // -1 before the first record, the count past the last
        bool hasRecord() const;
    };
    bool openTable(const QString& path, const Text& alias, const Text& password,
                   const std::vector<FieldSpec>* fields, int version);
    Table* current();
    const Table* current() const;
    void fatal(int code, const char* message);

    FatalErrorHandler fatal_;
    std::map<Text, Table> tables_; // by alias, folded to lower case
    Text currentAlias_;
    OpenStatus lastOpenStatus_ = OpenStatus::Ok;
};

} // namespace wendlow
