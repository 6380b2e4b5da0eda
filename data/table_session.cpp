#include "table_session.h"

#include <algorithm>

namespace wendlow {

bool createTableFile(const TableLayout& layout, const QString& path) {
    // The key goes in with the file, as one step: a kill never leaves a file without it, which
    // no later open could tell from a foreign one.
    return RecordStore::createWithPassword(path, layout.fields, layout.fileKey, layout.version);
}

TableSessionBase::TableSessionBase(FatalErrorHandler fatal, const TableLayout& layout,
                                   const QString& path)
    : layout_(layout), store_(std::move(fatal)) {
    open_ = store_.open(path, layout_.alias, layout_.fileKey, layout_.fields, layout_.version);
    openStatus_ = store_.lastOpenStatus();
    if (open_) {
        fileFields_ = static_cast<int>(std::min(store_.fields().size(), layout_.fields.size()));
    }
}

TableSessionBase::~TableSessionBase() {
    if (open_) {
        store_.rollback(layout_.alias);
    }
}

int TableSessionBase::count() {
    return store_.recordCount();
}

void TableSessionBase::skipTo(int position) {
    const int delta = position - store_.position();
    if (delta != 0) {
        store_.skip(delta);
    }
}

bool TableSessionBase::next() {
    return store_.skip();
}

std::optional<RecordKey> TableSessionBase::currentKey() const {
    return store_.currentKey();
}

bool TableSessionBase::seekKey(RecordKey key) {
    return store_.goToKey(key);
}

std::vector<RecordKey> TableSessionBase::keys() const {
    return store_.keys();
}

bool TableSessionBase::addBlankRecord() {
    return store_.addBlankRecord();
}

bool TableSessionBase::deleteCurrent() {
    return store_.deleteRecord();
}

bool TableSessionBase::purge() {
    return store_.purge();
}

bool TableSessionBase::isIntact() {
    return open_ && store_.isIntact();
}

bool TableSessionBase::commit() {
    if (!open_) {
        return false;
    }
    open_ = false;
    return store_.close(layout_.alias);
}

// The file's kinds fit the layout's (opening made sure of that), so a text field reads as text
// and a number field as a number whatever their exact kinds in the file.
Text TableSessionBase::readText(int number) {
    if (!hasField(number)) {
        return {};
    }
    FieldValue v = store_.read(number);
    return isTextKind(v.kind) ? std::move(v.text) : Text();
}

qint32 TableSessionBase::readInt32(int number) {
    if (!hasField(number)) {
        return 0;
    }
    const FieldValue v = store_.read(number);
    switch (v.kind) {
    case FieldKind::Byte:
        return static_cast<qint32>(static_cast<quint8>(v.integer));
    case FieldKind::Short:
        return static_cast<qint16>(static_cast<quint16>(v.integer));
    case FieldKind::Integer:
    case FieldKind::Long:
        return static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(v.integer)));
    case FieldKind::Float:
    case FieldKind::Double:
        return wholeNumberLow32(v.real);
    default:
        return 0;
    }
}

std::vector<Text> TableSessionBase::readTextColumn(int number) {
    const int records = count();
    std::vector<Text> values;
    values.reserve(static_cast<size_t>(records));
    for (int i = 0; i < records; ++i) {
        values.push_back(readText(number));
        next();
    }
    return values;
}

bool TableSessionBase::scanText(int number, const std::function<void(int, QByteArrayView)>& visit) {
    // A field the file lacks holds no value anywhere.
    return !hasField(number) || store_.scanText(number, visit);
}

bool TableSessionBase::write(int number, const FieldValue& value) {
    return hasField(number) &&
           store_.write(layout_.fields[static_cast<size_t>(number) - 1].name, value);
}

} // namespace wendlow
