#pragma once

#include "record_fields.h"
#include "sqlite_handle.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wendlow {

// One record-store file, held in one exclusive SQLite transaction from open until commit or
// rollback, so that a crash leaves it as it was before or after the work. It knows its field
// list, the ids of its records in file order and a read cache per column. Records are addressed
// by their 0-based index in file order; the caller keeps indexes in range. Whatever is not
// committed is rolled back when the object goes.
class RecordFile {
  public:
    // Writes a new empty file at `path` with that password (none when empty) and that version of
    // its field list, replacing an existing file as one step: a crash leaves the old file or the
    // whole new one. The directory must exist.
    static bool create(const QString& path, const std::vector<FieldSpec>& fields,
                       const Text& password = {}, int version = kFirstSchemaVersion);
    // Opens and checks the file at `path`: nothing when it is not a record store of ours (with
    // NotARecordStore: also when its schema holds anything this class does not make) or another
    // connection holds it (Busy). Changes nothing in either case.
    static std::unique_ptr<RecordFile> open(const QString& path, OpenStatus* status);

    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    const QString& path() const { return path_; }
    const Text& password() const { return password_; }
    bool setPassword(const Text& password);

    const std::vector<FieldSpec>& fields() const { return fields_; }
    int version() const { return version_; }

    enum class Upgrade {
        Done,       // the fields were added and the version set, and that was made durable
        Damaged,    // the file is not sound throughout; nothing was written into it
        NotWritten, // the change could not be written (a read-only file, a full disk)
    };
    // Brings the file up to `fields` (its own fields followed by more) at `version`, in the
    // transaction the file is held in, and commits that on its own. Every record keeps its
    // values and reads the new fields as blank. The file is released whatever the outcome.
    Upgrade upgrade(const std::vector<FieldSpec>& fields, int version);

    // The 1-based number of the field of that name, ignoring ASCII case; 0 when there is none.
    int fieldNumber(const Text& name) const;
    qsizetype count() const { return static_cast<qsizetype>(ids_.size()); }
    RecordKey keyAt(qsizetype index) const { return {ids_[static_cast<size_t>(index)]}; }
    // The index of the record of that key; -1 when the file holds none.
    qsizetype indexOf(RecordKey key) const;

    // `number` names a field and `index` a record.
    FieldValue read(int number, qsizetype index);
    bool write(int number, qsizetype index, const FieldValue& value);
    // Visits the value of a text or memo field in every record that has one, in file order,
    // with the record's index. The bytes are valid during the call only; a text field's stop at
    // its first zero byte. False when the field is numeric or the file could not be read.
    bool scanText(int number, const std::function<void(qsizetype, QByteArrayView)>& visit);

    // The new record takes a key above every key the file has ever given.
    bool appendBlankRecord();
    bool markDeleted(qsizetype index);
    // Removes the marked records; the later ones move down.
    bool purge();
    // Whether every page of the file is sound, as far as SQLite's quick check can tell: damage
    // that opening does not meet (in pages it did not read) shows here.
    bool isIntact();

    // False when the work could not be made durable; it is rolled back then. Either way the
    // file is released.
    bool commit();
    void rollback();

  private:
    RecordFile() = default;
    Statement* statement(const std::string& sql);
    bool begin(const QString& path, OpenStatus* status);
    bool readMeta();
    bool readFields();
    bool holdsOnlyOwnObjects();
    bool probeColumns();
    bool loadIds();
    FieldValue readMemo(int number, qint64 id);
    FieldValue readColumn(int number, qsizetype index);
    bool writeMemo(int number, qint64 id, const FieldValue& value);
    bool writeColumn(int number, qint64 id, const FieldValue& value);

    Database db_;
    QString path_;
    Text password_;
    std::vector<FieldSpec> fields_;
    int version_ = kFirstSchemaVersion;
    std::vector<qint64> ids_;
    // The highest key ever given, kept in the file so that a removed record's key is not reused.
    qint64 lastKey_ = 0;
    // Per column: the index of the first cached record and the values from there on.
    std::map<int, std::pair<qsizetype, std::vector<FieldValue>>> cache_;
    std::map<std::string, Statement> statements_;
};

} // namespace wendlow
