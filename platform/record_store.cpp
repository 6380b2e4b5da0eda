/*
 * Keeps the open record-store files of one session, keyed by folded alias, each with its own
 * cursor position, and forwards record work to the current one's RecordFile. openTable checks the
 * path and refuses a second open of the same alias or the same canonical file. It then opens the
 * file, checks its password and, when a field list is given, upgrades the file at most once and
 * reopens it. Navigation moves Table::position, which may rest at -1 or at the count, where no
 * record lies. A missing current table in read or scanText, or an unknown field in those or in
 * write, goes to the fatal handler.
 */
#include "record_store.h"

#include "record_file.h"
#include "record_schema.h"

#include <QFileInfo>

#include <algorithm>

namespace wendlow {

// With 3 records only positions 0 to 2 hold one; -1 and 3 do not.
bool RecordStore::Table::hasRecord() const {
    return position >= 0 && position < file->count();
}

RecordStore::RecordStore(FatalErrorHandler fatal) : fatal_(std::move(fatal)) {}

// Each file commits as the session goes; a failed commit is not reported here, and the file rolls
// that work back.
RecordStore::~RecordStore() {
    for (auto& [alias, table] : tables_) {
        table.file->commit();
    }
}

// Without a handler the error is dropped, and the caller sees only the false or empty return.
void RecordStore::fatal(int code, const char* message) {
    if (fatal_) {
        fatal_(code, gbk(message));
    }
}

bool RecordStore::create(const QString& path, const std::vector<FieldSpec>& fields) {
    return RecordFile::create(path, fields);
}

bool RecordStore::createWithPassword(const QString& path, const std::vector<FieldSpec>& fields,
                                     const Text& password, int version) {
    return RecordFile::create(path, fields, password, version);
}

bool RecordStore::open(const QString& path, const Text& alias, const Text& password) {
    return openTable(path, alias, password, nullptr, 0);
}

bool RecordStore::open(const QString& path, const Text& alias, const Text& password,
                       const std::vector<FieldSpec>& fields, int version) {
    return openTable(path, alias, password, &fields, version);
}

bool RecordStore::openTable(const QString& path, const Text& alias, const Text& password,
                            const std::vector<FieldSpec>* fields, int version) {
    const auto fail = [this](OpenStatus status) {
        lastOpenStatus_ = status;
        return false;
    };
    // An absent path or a directory fails as Missing before RecordFile::open is tried.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        return fail(OpenStatus::Missing);
    }
    // The canonical path resolves links and relative forms, so two spellings of one file meet in
    // the check below.
    const QString canonical = info.canonicalFilePath();
    // Aliases compare folded, so "Sales" and "SALES" are one alias.
    const Text key = foldAsciiCase(alias);
    if (tables_.count(key) != 0) {
        return fail(OpenStatus::AlreadyOpen);
    }
    for (const auto& [name, table] : tables_) {
        if (table.file->path() == canonical) {
            return fail(OpenStatus::AlreadyOpen);
        }
    }
    std::unique_ptr<RecordFile> file;
    bool upgradeTried = false;
    // Runs at most twice. After an upgrade attempt the file has been released, so it is opened and
    // checked again; upgradeTried then stops a second attempt even when the fit is still Older.
    for (;;) {
        OpenStatus status = OpenStatus::Ok;
        file = RecordFile::open(canonical, &status);
        if (!file) {
            return fail(status);
        }
        // Only a file under the right password is ours to upgrade.
        if (file->password() != password) {
            return fail(OpenStatus::WrongPassword);
        }
        if (!fields) {
            break;
        }
        const record_schema::Fit fit =
            record_schema::fit(file->fields(), file->version(), *fields, version);
        if (fit == record_schema::Fit::Incompatible) {
            return fail(OpenStatus::Incompatible);
        }
        // Older after the one attempt means the upgrade was not written, and the file opens
        // without the fields it lacks.
        if (fit == record_schema::Fit::Fits || upgradeTried) {
            break;
        }
        upgradeTried = true;
        // Done and NotWritten both go round the loop again; only Damaged fails the open.
        if (file->upgrade(*fields, version) == RecordFile::Upgrade::Damaged) {
            return fail(OpenStatus::NotARecordStore);
        }
        // Upgraded or not, the file was released: the session's own work starts afresh, on
        // the file as it is now.
    }
    // The new table starts at position 0 and becomes current.
    tables_[key] = Table{std::move(file), 0};
    currentAlias_ = key;
    lastOpenStatus_ = OpenStatus::Ok;
    return true;
}

RecordStore::Table* RecordStore::current() {
    const auto it = tables_.find(currentAlias_);
    return it == tables_.end() ? nullptr : &it->second;
}

const RecordStore::Table* RecordStore::current() const {
    const auto it = tables_.find(currentAlias_);
    return it == tables_.end() ? nullptr : &it->second;
}

bool RecordStore::setPassword(const Text& password) {
    Table* t = current();
    return t && t->file->setPassword(password);
}

// Closing an alias that is not open counts as success.
bool RecordStore::close(const Text& alias) {
    const auto it = tables_.find(foldAsciiCase(alias));
    if (it == tables_.end()) {
        return true;
    }
    // Commits before erasing, since erasing destroys the RecordFile.
    const bool ok = it->second.file->commit();
    if (currentAlias_ == it->first) {
        currentAlias_.clear();
    }
    tables_.erase(it);
    return ok;
}

void RecordStore::rollback(const Text& alias) {
    const auto it = tables_.find(foldAsciiCase(alias));
    if (it == tables_.end()) {
        return;
    }
    if (currentAlias_ == it->first) {
        currentAlias_.clear();
    }
    tables_.erase(it); // the file rolls back as it goes
}

// On an unknown alias the current table stays as it was.
bool RecordStore::setCurrent(const Text& alias) {
    const Text key = foldAsciiCase(alias);
    if (tables_.count(key) == 0) {
        return false;
    }
    currentAlias_ = key;
    return true;
}

int RecordStore::recordCount() {
    const Table* t = current();
    return t ? static_cast<int>(t->file->count()) : 0;
}

int RecordStore::position() const {
    const Table* t = current();
    return t ? static_cast<int>(t->position) : 0;
}

bool RecordStore::addBlankRecord() {
    Table* t = current();
    if (!t || !t->file->appendBlankRecord()) {
        return false;
    }
    // The position moves to index count − 1, the last record.
    t->position = t->file->count() - 1;
    return true;
}

void RecordStore::goToLastRecord() {
    if (Table* t = current()) {
        // With no records the position goes to 0, not -1; 5 records give 4.
        t->position = std::max<qsizetype>(0, t->file->count() - 1);
    }
}

bool RecordStore::skip(int n) {
    Table* t = current();
    if (!t) {
        return false;
    }
    const qsizetype count = t->file->count();
    // Moving forward from past the end, or back from before the first record, fails and keeps the
    // position. With 3 records at position 1, skip(5) clamps to 3 and succeeds; a further skip(1)
    // then fails. On an empty file any nonzero n fails.
    if (n > 0 && (count == 0 || t->position >= count)) {
        return false;
    }
    if (n < 0 && (count == 0 || t->position <= -1)) {
        return false;
    }
    t->position = std::clamp<qsizetype>(t->position + n, -1, count);
    return true;
}

bool RecordStore::deleteRecord() {
    Table* t = current();
    // Only a position that holds a record can be marked.
    return t && t->hasRecord() && t->file->markDeleted(t->position);
}

bool RecordStore::purge() {
    Table* t = current();
    if (!t) {
        return false;
    }
    const bool ok = t->file->purge();
    // The count may shrink, so a position past the new end is pulled back to it: position 7 after
    // a purge down to 4 records becomes 4. Being an index, it may now name another record.
    t->position = std::min(t->position, t->file->count());
    return ok;
}

std::optional<RecordKey> RecordStore::currentKey() const {
    const Table* t = current();
    if (!t || !t->hasRecord()) {
        return std::nullopt;
    }
    return t->file->keyAt(t->position);
}

bool RecordStore::goToKey(RecordKey key) {
    Table* t = current();
    // No current table is treated as a key not found.
    const qsizetype index = t ? t->file->indexOf(key) : -1;
    if (index < 0) {
        return false;
    }
    t->position = index;
    return true;
}

std::vector<RecordKey> RecordStore::keys() const {
    const Table* t = current();
    std::vector<RecordKey> keys;
    if (t) {
        keys.reserve(static_cast<size_t>(t->file->count()));
        for (qsizetype i = 0; i < t->file->count(); ++i) {
            keys.push_back(t->file->keyAt(i));
        }
    }
    return keys;
}

bool RecordStore::scanText(int fieldNumber, const std::function<void(int, QByteArrayView)>& visit) {
    Table* t = current();
    if (!t) {
        fatal(0, "未指定当前数据库或者指定数据库未打开");
        return false;
    }
    // Field numbers are 1-based and are checked against the list's size before RecordFile sees
    // them.
    if (fieldNumber < 1 || fieldNumber > static_cast<int>(t->file->fields().size())) {
        fatal(0, "指定字段不存在");
        return false;
    }
    // The adapter narrows the index to int for the public callback; the position is not touched.
    return t->file->scanText(fieldNumber, [&visit](qsizetype index, QByteArrayView value) {
        visit(static_cast<int>(index), value);
    });
}

bool RecordStore::isIntact() {
    Table* t = current();
    return t && t->file->isIntact();
}

FieldValue RecordStore::read(int fieldNumber) {
    Table* t = current();
    if (!t) {
        fatal(0, "未指定当前数据库或者指定数据库未打开");
        return {};
    }
    const std::vector<FieldSpec>& fields = t->file->fields();
    if (fieldNumber < 1 || fieldNumber > static_cast<int>(fields.size())) {
        fatal(0, "指定字段不存在");
        return {};
    }
    // Off a record, the result is an empty value tagged with the field's kind; at position -1 a
    // FixedText field reads as an empty FixedText value.
    if (!t->hasRecord()) {
        FieldValue empty;
        empty.kind = fields[static_cast<size_t>(fieldNumber) - 1].kind;
        return empty;
    }
    return t->file->read(fieldNumber, t->position);
}

bool RecordStore::write(const Text& fieldName, const FieldValue& value) {
    Table* t = current();
    if (!t) {
        return false;
    }
    // Unlike read, write names the field, found ignoring ASCII case; 0 means no such name. No
    // current table fails without calling the fatal handler.
    const int number = t->file->fieldNumber(fieldName);
    if (number == 0) {
        fatal(0, "指定字段不存在");
        return false;
    }
    // With no record under the position, this fails without touching the file.
    return t->hasRecord() && t->file->write(number, t->position, value);
}

std::vector<FieldSpec> RecordStore::fields() const {
    const Table* t = current();
    return t ? t->file->fields() : std::vector<FieldSpec>{};
}

int RecordStore::version() const {
    const Table* t = current();
    return t ? t->file->version() : 0;
}

} // namespace wendlow
