#pragma once

#include "fatal_error.h"
#include "record_store.h"
#include "table_layouts.h"

#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace wendlow {

// Writes a new empty file of that layout at `path`, replacing an existing one, and gives it the
// layout's key and version. False when the file is not there with its key after.
bool createTableFile(const TableLayout& layout, const QString& path);

// One operation on one stored file: opened with its alias and key when the session is made,
// at the first record; the work is kept only by `commit()`. A session that ends without
// committing, for example by returning early, leaves the file as it was.
//
// The file must hold the layout's fields first. One written by an earlier version is brought up
// to date as it opens (that change is kept even when the session's work is not); one whose fields
// do not fit the layout (another name or kind, which only a foreign file has) does not open, so
// that the callers treat it as damaged. A file of a later version, with more fields, opens as it
// is and keeps them. Should an upgrade not be writable (a read-only file), the file opens as it
// is: the fields it lacks read as empty and refuse writes.
class TableSessionBase {
  public:
    ~TableSessionBase();
    TableSessionBase(const TableSessionBase&) = delete;
    TableSessionBase& operator=(const TableSessionBase&) = delete;

    bool isOpen() const { return open_; }
    explicit operator bool() const { return open_; }
    // Why the file did not open.
    OpenStatus openStatus() const { return openStatus_; }

    int count();
    // To the 0-based `position`, moving from where the session is by as far as the file allows:
    // past the last record or before the first there is no record.
    void skipTo(int position);
    bool next();
    // The key of the current record; nothing past the last or before the first.
    std::optional<RecordKey> currentKey() const;
    // To the record of that key; false, staying where it is, when the file holds none.
    bool seekKey(RecordKey key);
    // The keys of all records, in file order.
    std::vector<RecordKey> keys() const;
    // Appends a blank record and makes it current.
    bool addBlankRecord();
    // Marks the current record deleted; false when there is none.
    bool deleteCurrent();
    // Removes the marked records.
    bool purge();
    // Whether the file is sound throughout, not only where opening it looked.
    bool isIntact();
    // Keeps the work and closes the file. False when the work could not be made durable.
    bool commit();

  protected:
    TableSessionBase(FatalErrorHandler fatal, const TableLayout& layout, const QString& path);

    Text readText(int number);
    // A number of any numeric kind as 32 bits: bytes unsigned, shorts sign-extended, wider
    // integers by their low 32 bits, reals truncated toward zero.
    qint32 readInt32(int number);
    // The field of every record from the first, in file order; leaves the session past the last.
    std::vector<Text> readTextColumn(int number);
    // A text field of every record that has a value, in file order, by position; the bytes are
    // valid during the call only. The position stays. False when the file could not be read.
    bool scanText(int number, const std::function<void(int, QByteArrayView)>& visit);
    bool write(int number, const FieldValue& value);

  private:
    // Whether the file has the layout's field of that number.
    bool hasField(int number) const { return number >= 1 && number <= fileFields_; }

    const TableLayout& layout_;
    RecordStore store_;
    bool open_ = false;
    OpenStatus openStatus_ = OpenStatus::Ok;
    int fileFields_ = 0;
};

// A session over a file of the layout that `Field` numbers.
template <typename Field> class TableSession : public TableSessionBase {
    static_assert(std::is_enum_v<Field> && !std::is_convertible_v<Field, int>,
                  "fields are named by a scoped enum");

  public:
    TableSession(FatalErrorHandler fatal, const QString& path)
        : TableSessionBase(std::move(fatal), layoutOf(Field{}), path) {}
    // Over a layout that extends the field's own with fields of a later version, numbered on
    // after its last. The layout must outlive the session.
    TableSession(FatalErrorHandler fatal, const QString& path, const TableLayout& layout)
        : TableSessionBase(std::move(fatal), layout, path) {}

    Text readText(Field field) { return TableSessionBase::readText(number(field)); }
    qint32 readInt32(Field field) { return TableSessionBase::readInt32(number(field)); }
    std::vector<Text> readTextColumn(Field field) {
        return TableSessionBase::readTextColumn(number(field));
    }
    bool scanText(Field field, const std::function<void(int, QByteArrayView)>& visit) {
        return TableSessionBase::scanText(number(field), visit);
    }
    bool write(Field field, const FieldValue& value) {
        return TableSessionBase::write(number(field), value);
    }
    bool writeText(Field field, const Text& text) { return write(field, FieldValue::ofText(text)); }

  private:
    static int number(Field field) { return static_cast<int>(field); }
};

// The record count; 0 when the file does not open.
template <typename Field> int countRecords(const FatalErrorHandler& fatal, const QString& path) {
    TableSession<Field> table(fatal, path);
    return table ? table.count() : 0;
}

// One text field of every record in file order; nothing when the file does not open.
template <typename Field>
std::optional<std::vector<Text>> readTextColumn(const FatalErrorHandler& fatal, const QString& path,
                                                Field field) {
    TableSession<Field> table(fatal, path);
    if (!table) {
        return std::nullopt;
    }
    return table.readTextColumn(field);
}

// What `read` makes of the record at the 0-based `position` (empty values at or beyond the
// end); nothing when the file does not open.
template <typename Field, typename Read>
auto readRecord(const FatalErrorHandler& fatal, const QString& path, int position, Read read)
    -> std::optional<std::invoke_result_t<Read, TableSession<Field>&>> {
    TableSession<Field> table(fatal, path);
    if (!table) {
        return std::nullopt;
    }
    table.skipTo(position);
    return read(table);
}

} // namespace wendlow
