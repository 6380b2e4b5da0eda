/*
 * RecordFile holds a record store kept in an SQLite file, under one exclusive transaction that
 * lasts from open until commit or rollback. open takes that transaction, then checks the meta
 * table, the numbered field list, the schema objects and the probe queries, and loads every
 * record's id in ascending order. Reads and writes name a record by its position in ids_, which
 * maps it to its id. Non-memo fields are columns of wendlow_records, read in per-field cached
 * batches. Each memo field has a table of its own keyed by id. Prepared statements are cached by
 * SQL text until upgrade, commit or rollback clears them, and the destructor rolls back whatever
 * was not committed.
 */
#include "record_file.h"

#include "record_schema.h"
#include "whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace wendlow {

using record_schema::column;
using record_schema::joined;
using record_schema::memoTable;

namespace {

// How long SQLite keeps retrying a locked file before BEGIN EXCLUSIVE fails, which begin reports
// as Busy.
constexpr int kBusyTimeoutMs = 500;
// After a cache miss, readColumn fetches up to this many values, from the missed record onward.
constexpr int kCacheBatch = 256;

// FixedText values are stored padded with zero bytes, so the text ends at the first zero; a value
// with no zero byte is returned whole.
Text cutAtZero(const Text& bytes) {
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// A number converted to a field's numeric kind, as the file stores it.
qint64 toStoredInteger(FieldKind kind, qint64 value) {
    // Keeps only the field's width of bits. Byte 300 gives 300 & 0xFF = 44, and Byte -1 gives 255
    // because quint8 is unsigned. Short 40000 (0x9C40) becomes qint16 -25536. Long and the real
    // kinds pass through unchanged.
    switch (kind) {
    case FieldKind::Byte:
        return static_cast<quint8>(static_cast<quint64>(value) & 0xFF);
    case FieldKind::Short:
        return static_cast<qint16>(static_cast<quint64>(value) & 0xFFFF);
    case FieldKind::Integer:
        return static_cast<qint32>(static_cast<quint64>(value) & 0xFFFFFFFFu);
    default:
        return value;
    }
}

// 9223372036854775808.0 is 2^63, so NaN, infinities and anything outside qint64 give 0 instead of
// an undefined conversion. Inside the range the cast truncates toward zero, so -2.7 gives -2.
qint64 truncateToInteger(double value) {
    if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0) {
        return 0;
    }
    return static_cast<qint64>(value);
}

Text numberText(const FieldValue& value) {
    if (isRealKind(value.kind)) {
        return Text::number(value.real, 'g', 15);
    }
    return Text::number(value.integer);
}

// A value of the field's kind with empty text and zero numbers; reads that find nothing return it.
FieldValue emptyValue(const FieldSpec& field) {
    FieldValue v;
    v.kind = field.kind;
    return v;
}

// The column is read by the field's kind; a memo's bytes are kept whole, zero bytes included.
FieldValue valueFromColumn(const FieldSpec& field, const Statement& stmt, int col) {
    FieldValue v = emptyValue(field);
    if (field.kind == FieldKind::FixedText) {
        v.text = cutAtZero(stmt.blob(col));
    } else if (field.kind == FieldKind::Memo) {
        v.text = stmt.blob(col);
    } else if (isRealKind(field.kind)) {
        v.real = stmt.real(col);
    } else {
        v.integer = stmt.integer(col);
    }
    return v;
}

// Writes the new file at `temp`: its tables, its format marker, its password and the field
// list, committed and closed.
bool writeEmptyFile(const QString& temp, const std::vector<FieldSpec>& fields, const Text& password,
                    int version) {
    Database db = Database::open(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db) {
        return false;
    }
    // Each step runs only if every step before it succeeded. The field rows are numbered from 1,
    // which is the order readFields demands.
    bool ok = db.exec(record_schema::createScript(fields));
    ok = ok && db.execBound("INSERT INTO wendlow_meta VALUES('format', ?)",
                            {Text(record_schema::kFormatMarker)});
    ok = ok && db.execBound("INSERT INTO wendlow_meta VALUES('password', ?)", {password});
    ok = ok &&
         db.execBound("INSERT INTO wendlow_meta VALUES('version', ?)", {Text::number(version)});
    for (size_t i = 0; ok && i < fields.size(); ++i) {
        ok = db.execBound(record_schema::fieldRowInsert(static_cast<int>(i) + 1, fields[i]),
                          {fields[i].name});
    }
    ok = ok && db.exec("COMMIT");
    // close is called even after a failed step, so create can remove the file; the result is false
    // if either one failed.
    return db.close() && ok;
}

} // namespace

bool RecordFile::create(const QString& path, const std::vector<FieldSpec>& fields,
                        const Text& password, int version) {
    // The field list must pass isValidFieldList, and the version must be at least the first.
    if (!record_schema::isValidFieldList(fields) || version < kFirstSchemaVersion) {
        return false;
    }
    const QFileInfo target(path);
    // The parent directory must exist, and the path must not name a directory.
    if (!target.dir().exists() || target.isDir()) {
        return false;
    }
    // Build the new file beside the old one and put it in place with one rename, so that a
    // crash never leaves a half-made table behind.
    const QString temp = temporaryNameFor(path);
    bool ok = writeEmptyFile(temp, fields, password, version);
    if (ok) {
        // A journal left by a crash belongs to the file being replaced; it must not be played
        // back into the new one.
        QFile::remove(path + QStringLiteral("-journal"));
        // rename returns 0 on success; any other result leaves the old file at `path` and removes
        // the temporary one below.
        ok = std::rename(QFile::encodeName(temp).constData(),
                         QFile::encodeName(path).constData()) == 0;
    }
    if (!ok) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
        return false;
    }
    // The directory that now holds the new file is synced.
    syncDirectory(target.absolutePath());
    return true;
}

// `status` must not be null, because every return writes it. The checks run in this order because
// holdsOnlyOwnObjects and probeColumns judge against fields_, which readFields fills. On failure
// the unique_ptr destroys the object, and its destructor rolls the transaction back.
std::unique_ptr<RecordFile> RecordFile::open(const QString& path, OpenStatus* status) {
    std::unique_ptr<RecordFile> file(new RecordFile);
    if (!file->begin(path, status)) {
        return nullptr;
    }
    // Only a file of our own layout is a record store; anything else is rolled back untouched.
    if (!file->readMeta() || !file->readFields() || !file->holdsOnlyOwnObjects() ||
        !file->probeColumns() || !file->loadIds()) {
        *status = OpenStatus::NotARecordStore;
        return nullptr;
    }
    *status = OpenStatus::Ok;
    return file;
}

// Releases the exclusive lock and drops every change that was not committed.
RecordFile::~RecordFile() {
    rollback();
}

// BEGIN EXCLUSIVE takes the write lock at once, so no other connection reads or writes the file
// until commit or rollback. The low byte of rc is SQLite's primary code, so an extended code such
// as 517 (SQLITE_BUSY_SNAPSHOT) still counts as busy.
bool RecordFile::begin(const QString& path, OpenStatus* status) {
    path_ = path;
    // A connection serves one operation on one thread: SQLite's own locking of each call would
    // only cost time (a tenth of a search through a book).
    db_ = Database::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    if (!db_) {
        *status = OpenStatus::NotARecordStore;
        return false;
    }
    sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
    // With FULL, SQLite syncs to disk at each commit.
    db_.exec("PRAGMA synchronous = FULL");
    const int rc = db_.execCode("BEGIN EXCLUSIVE");
    if (rc != SQLITE_OK) {
        db_.reset();
        const int primary = rc & 0xFF;
        *status = primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? OpenStatus::Busy
                                                                     : OpenStatus::NotARecordStore;
        return false;
    }
    return true;
}

// Unknown keys are ignored. A last_key that does not parse reads as 0. A version that is not a
// number, or is below the first, fails at once. The file is accepted only if it carries the exact
// format marker and the scan ends without error.
bool RecordFile::readMeta() {
    Statement* stmt = statement("SELECT key, value FROM wendlow_meta");
    if (!stmt) {
        return false;
    }
    Text marker;
    int step;
    while ((step = stmt->step()) == SQLITE_ROW) {
        const Text key = stmt->blob(0);
        if (key == "format") {
            marker = stmt->blob(1);
        } else if (key == "password") {
            password_ = stmt->blob(1);
        } else if (key == "last_key") {
            lastKey_ = stmt->blob(1).toLongLong();
        } else if (key == "version") {
            bool ok = false;
            version_ = stmt->blob(1).toInt(&ok);
            if (!ok || version_ < kFirstSchemaVersion) {
                return false;
            }
        }
    }
    return step == SQLITE_DONE && marker == record_schema::kFormatMarker;
}

// Field numbers must run 1, 2, 3… with no gap or repeat, and each kind and width must be valid; a
// file with no fields is rejected.
bool RecordFile::readFields() {
    Statement* stmt = statement("SELECT no, name, kind, width FROM wendlow_fields ORDER BY no");
    if (!stmt) {
        return false;
    }
    int step;
    while ((step = stmt->step()) == SQLITE_ROW) {
        const auto no = static_cast<int>(stmt->integer(0));
        const auto kind = static_cast<int>(stmt->integer(2));
        const auto width = static_cast<int>(stmt->integer(3));
        if (no != static_cast<int>(fields_.size()) + 1 ||
            !record_schema::isValidField(kind, width)) {
            return false;
        }
        fields_.push_back({stmt->blob(1), static_cast<FieldKind>(kind), width});
    }
    return step == SQLITE_DONE && !fields_.empty();
}

// Every table, index or other object in the schema must be one that isOwnObject accepts for these
// fields.
bool RecordFile::holdsOnlyOwnObjects() {
    Statement* stmt = statement("SELECT type, name FROM sqlite_schema");
    if (!stmt) {
        return false;
    }
    int step;
    while ((step = stmt->step()) == SQLITE_ROW) {
        if (!record_schema::isOwnObject(stmt->blob(0), stmt->blob(1), fields_)) {
            return false;
        }
    }
    return step == SQLITE_DONE;
}

// Preparing a query fails when a table or column it names is missing, so this checks the layout
// without reading any data.
bool RecordFile::probeColumns() {
    for (const std::string& query : record_schema::probeQueries(fields_)) {
        if (!statement(query)) {
            return false;
        }
    }
    return true;
}

// ids_ includes records marked deleted, so positions match rows until purge; indexOf and scanText
// rely on ids_ being sorted.
bool RecordFile::loadIds() {
    ids_.clear();
    // The index holds (deleted, id): marked records come after the others, so the ids are put
    // back in file order when any record is marked.
    Statement* stmt = statement("SELECT id FROM wendlow_records INDEXED BY wendlow_records_ids");
    if (!stmt) {
        return false;
    }
    int step;
    while ((step = stmt->step()) == SQLITE_ROW) {
        ids_.push_back(stmt->integer(0));
    }
    if (!std::is_sorted(ids_.begin(), ids_.end())) {
        std::sort(ids_.begin(), ids_.end());
    }
    return step == SQLITE_DONE;
}

// Statements are cached by their SQL text and rewound before being handed out, so the caller binds
// afresh. The pointer stays valid until statements_ is cleared by upgrade, commit or rollback.
Statement* RecordFile::statement(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        Statement stmt = Statement::prepare(db_.get(), sql);
        if (!stmt) {
            return nullptr;
        }
        it = statements_.emplace(sql, std::move(stmt)).first;
    }
    it->second.rewind();
    return &it->second;
}

// Only fields past the current count are added, numbered from fields_.size() + 1; the fields
// already present are not compared here. Every outcome ends the transaction, so the object cannot
// be used after this call. For example, a file at version 3 upgraded with version 2 keeps 3.
RecordFile::Upgrade RecordFile::upgrade(const std::vector<FieldSpec>& fields, int version) {
    // Damage where opening did not look would be carried into the upgraded file, and the file
    // would be written while damaged: such a file is left as it is.
    if (!isIntact()) {
        rollback();
        return Upgrade::Damaged;
    }
    // Statements prepared on the old schema would hold it while it changes.
    statements_.clear();
    bool ok = true;
    for (size_t i = fields_.size(); ok && i < fields.size(); ++i) {
        const int no = static_cast<int>(i) + 1;
        ok = db_.exec(record_schema::addFieldStatement(no, fields[i])) &&
             db_.execBound(record_schema::fieldRowInsert(no, fields[i]), {fields[i].name});
    }
    // A version is never lowered, not even by an upgrade that only adds fields.
    ok = ok && db_.execBound("INSERT OR REPLACE INTO wendlow_meta VALUES('version', ?)",
                             {Text::number(std::max(version, version_))});
    if (!ok) {
        rollback();
        return Upgrade::NotWritten;
    }
    return commit() ? Upgrade::Done : Upgrade::NotWritten;
}

// The change stays inside the open transaction; password_ changes only after the update has run.
bool RecordFile::setPassword(const Text& password) {
    if (!db_.execBound("UPDATE wendlow_meta SET value = ? WHERE key = 'password'", {password})) {
        return false;
    }
    password_ = password;
    return true;
}

// Returns the 1-based field number, or 0 if no field has that name; the match ignores ASCII case,
// so "Name" finds "NAME".
int RecordFile::fieldNumber(const Text& name) const {
    const Text folded = foldAsciiCase(name);
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (foldAsciiCase(fields_[i].name) == folded) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// Precondition: `number` is between 1 and the field count, and `index` is below the number of
// records.
FieldValue RecordFile::read(int number, qsizetype index) {
    const qint64 id = ids_[static_cast<size_t>(index)];
    return fields_[static_cast<size_t>(number) - 1].kind == FieldKind::Memo
               ? readMemo(number, id)
               : readColumn(number, index);
}

// A memo with no row for the id reads as the empty value.
FieldValue RecordFile::readMemo(int number, qint64 id) {
    const FieldSpec& field = fields_[static_cast<size_t>(number) - 1];
    Statement* stmt = statement(joined({"SELECT data FROM ", memoTable(number), " WHERE id = ?"}));
    if (!stmt) {
        return emptyValue(field);
    }
    stmt->bindInteger(1, id);
    if (stmt->step() != SQLITE_ROW) {
        return emptyValue(field);
    }
    return valueFromColumn(field, *stmt, 0);
}

// Reading a column walks forward through the file, as listing does: fetch a batch of the
// following records at once.
FieldValue RecordFile::readColumn(int number, qsizetype index) {
    const FieldSpec& field = fields_[static_cast<size_t>(number) - 1];
    // The cache maps each field number to the position of its first cached record and the values
    // that follow it.
    auto& [first, values] = cache_[number];
    // Example: with positions 0–255 cached, reading 300 refetches from the id at 300 and covers
    // 300–555. Ids are ascending, so the rows line up with positions.
    if (index < first || index >= first + static_cast<qsizetype>(values.size())) {
        values.clear();
        first = index;
        Statement* stmt = statement(joined(
            {"SELECT ", column(number), " FROM wendlow_records WHERE id >= ? ORDER BY id LIMIT ",
             std::to_string(kCacheBatch)}));
        if (!stmt) {
            return emptyValue(field);
        }
        stmt->bindInteger(1, ids_[static_cast<size_t>(index)]);
        while (stmt->step() == SQLITE_ROW) {
            values.push_back(valueFromColumn(field, *stmt, 0));
        }
        if (values.empty()) {
            return emptyValue(field);
        }
    }
    return values[static_cast<size_t>(index - first)];
}

// A text value is refused for a numeric field, while a number written into a text field becomes
// its decimal text.
bool RecordFile::write(int number, qsizetype index, const FieldValue& value) {
    const FieldSpec& field = fields_[static_cast<size_t>(number) - 1];
    if (isNumericKind(field.kind) && isTextKind(value.kind)) {
        return false;
    }
    const qint64 id = ids_[static_cast<size_t>(index)];
    return field.kind == FieldKind::Memo ? writeMemo(number, id, value)
                                         : writeColumn(number, id, value);
}

bool RecordFile::writeMemo(int number, qint64 id, const FieldValue& value) {
    Statement* stmt = statement(
        joined({"INSERT OR REPLACE INTO ", memoTable(number), "(id, data) VALUES(?, ?)"}));
    if (!stmt) {
        return false;
    }
    stmt->bindInteger(1, id);
    stmt->bindBlob(2, isTextKind(value.kind) ? value.text : numberText(value));
    return stmt->step() == SQLITE_DONE;
}

bool RecordFile::writeColumn(int number, qint64 id, const FieldValue& value) {
    const FieldSpec& field = fields_[static_cast<size_t>(number) - 1];
    Statement* stmt =
        statement(joined({"UPDATE wendlow_records SET ", column(number), " = ? WHERE id = ?"}));
    if (!stmt) {
        return false;
    }
    // With width 4, "hello" is stored as "hell" and "hi" as "hi" followed by two zero bytes.
    if (field.kind == FieldKind::FixedText) {
        // Stored as exactly the width: cut, or padded with zero bytes.
        Text bytes = (isTextKind(value.kind) ? value.text : numberText(value)).left(field.width);
        bytes.append(field.width - bytes.size(), '\0');
        stmt->bindBlob(1, bytes);
    } else if (isRealKind(field.kind)) {
        double v = isRealKind(value.kind) ? value.real : static_cast<double>(value.integer);
        // Passing the value through float keeps only what a 4-byte float holds: 0.1 is stored as
        // 0.10000000149011612.
        if (field.kind == FieldKind::Float) {
            v = static_cast<double>(static_cast<float>(v));
        }
        stmt->bindReal(1, v);
    } else {
        const qint64 v = isRealKind(value.kind) ? truncateToInteger(value.real) : value.integer;
        stmt->bindInteger(1, toStoredInteger(field.kind, v));
    }
    stmt->bindInteger(2, id);
    if (stmt->step() != SQLITE_DONE) {
        return false;
    }
    // Only this field's cache is dropped; the next read refetches the batch.
    cache_.erase(number);
    return true;
}

// Binary search over the sorted ids; returns -1 when the key's record is gone, for example after a
// purge.
qsizetype RecordFile::indexOf(RecordKey key) const {
    const auto it = std::lower_bound(ids_.begin(), ids_.end(), key.id);
    return it != ids_.end() && *it == key.id ? it - ids_.begin() : -1;
}

bool RecordFile::scanText(int number, const std::function<void(qsizetype, QByteArrayView)>& visit) {
    const FieldSpec& field = fields_[static_cast<size_t>(number) - 1];
    if (!isTextKind(field.kind)) {
        return false;
    }
    // Both tables are walked in the order of their ids, which is file order.
    Statement* stmt = statement(
        field.kind == FieldKind::Memo
            ? joined({"SELECT id, data FROM ", memoTable(number), " ORDER BY id"})
            : joined({"SELECT id, ", column(number), " FROM wendlow_records ORDER BY id"}));
    if (!stmt) {
        return false;
    }
    size_t index = 0;
    int step;
    while ((step = stmt->step()) == SQLITE_ROW) {
        const qint64 id = stmt->integer(0);
        // Both the rows and ids_ ascend, so index only moves forward and the walk takes linear
        // time.
        while (index < ids_.size() && ids_[index] < id) {
            ++index;
        }
        if (index == ids_.size()) {
            break;
        }
        if (ids_[index] != id) {
            continue; // a memo whose record is gone
        }
        QByteArrayView value = stmt->blobView(1);
        if (field.kind == FieldKind::FixedText) {
            const qsizetype zero = value.indexOf('\0');
            value = zero < 0 ? value : value.first(zero);
        }
        visit(static_cast<qsizetype>(index), value);
    }
    // A loop left by the break above ends on SQLITE_ROW, which still counts as success.
    return step == SQLITE_ROW || step == SQLITE_DONE;
}

bool RecordFile::appendBlankRecord() {
    // The key is one past the larger of the stored mark and the highest id: with last_key 7 and
    // ids ending at 5, the new key is 8. A purged highest key is therefore never reused.
    const qint64 id = std::max(lastKey_, ids_.empty() ? 0 : ids_.back()) + 1;
    // The mark goes first: should the record then fail, a key is skipped, never given twice.
    Statement* mark = statement("INSERT OR REPLACE INTO wendlow_meta VALUES('last_key', ?)");
    if (!mark) {
        return false;
    }
    mark->bindBlob(1, Text::number(id));
    if (mark->step() != SQLITE_DONE) {
        return false;
    }
    Statement* stmt = statement(record_schema::blankRecordInsert(fields_));
    if (!stmt) {
        return false;
    }
    stmt->bindInteger(1, id);
    if (stmt->step() != SQLITE_DONE) {
        return false;
    }
    // The in-memory state changes only after both statements have succeeded.
    lastKey_ = id;
    ids_.push_back(id);
    return true;
}

// Only sets the flag; the record keeps its position and key until purge.
bool RecordFile::markDeleted(qsizetype index) {
    Statement* stmt = statement("UPDATE wendlow_records SET deleted = 1 WHERE id = ?");
    if (!stmt) {
        return false;
    }
    stmt->bindInteger(1, ids_[static_cast<size_t>(index)]);
    return stmt->step() == SQLITE_DONE;
}

// The memo rows go first, because their subquery finds records by a deleted flag that the next
// statement removes.
bool RecordFile::purge() {
    bool ok = true;
    for (size_t i = 0; ok && i < fields_.size(); ++i) {
        if (fields_[i].kind == FieldKind::Memo) {
            ok = db_.exec(
                joined({"DELETE FROM ", memoTable(static_cast<int>(i) + 1),
                        " WHERE id IN (SELECT id FROM wendlow_records WHERE deleted <> 0)"}));
        }
    }
    ok = ok && db_.exec("DELETE FROM wendlow_records WHERE deleted <> 0");
    // sqlite3_changes counts rows removed by the last DELETE. Positions have shifted, so the cache
    // is dropped and ids_ is reloaded.
    if (ok && sqlite3_changes(db_.get()) > 0) {
        cache_.clear();
        ok = loadIds();
        // Give space back only when a good share of the file has become free.
        const qint64 freePages = db_.queryInteger("PRAGMA freelist_count");
        const qint64 pages = db_.queryInteger("PRAGMA page_count");
        // Example: with 300 of 1000 pages free, 300 > 64 and 1200 > 1000, so space is reclaimed;
        // 50 free pages never are.
        if (freePages > 64 && freePages * 4 > pages) {
            db_.exec("PRAGMA incremental_vacuum");
        }
    }
    return ok;
}

// quick_check(1) reports at most one problem, and its single row reads "ok" when it finds none.
bool RecordFile::isIntact() {
    Statement* stmt = statement("PRAGMA quick_check(1)");
    return stmt && stmt->step() == SQLITE_ROW && stmt->blob(0) == "ok";
}

// Statements are finalized before the connection closes. The connection is closed whether or not
// the commit succeeds, so the object is finished afterwards.
bool RecordFile::commit() {
    if (!db_) {
        return false;
    }
    statements_.clear();
    const bool ok = db_.exec("COMMIT");
    if (!ok) {
        // A failed COMMIT is rolled back, so no part of the transaction stays.
        db_.exec("ROLLBACK");
    }
    db_.reset();
    return ok;
}

// Does nothing once the connection is closed, so the destructor is harmless after commit.
void RecordFile::rollback() {
    if (db_) {
        statements_.clear();
        db_.exec("ROLLBACK");
        db_.reset();
    }
}

} // namespace wendlow
