#include "table_session.h"

namespace wendlow {

bool createTableFile(const TableLayout& layout, const QString& path) {
    // The key goes in with the file, as one step: a kill never leaves a file without it, which
    // no later open could tell from a foreign one.
    return RecordStore::createWithPassword(path, layout.fields, layout.fileKey);
}

TableSessionBase::TableSessionBase(FatalErrorHandler fatal, const TableLayout& layout,
                                   const QString& path)
    : fatal_(fatal), layout_(layout), store_(std::move(fatal)) {
    open_ = store_.open(path, layout_.alias, layout_.fileKey);
    openStatus_ = store_.lastOpenStatus();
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

void TableSessionBase::reportMismatch(int code, const char* message) {
    if (!mismatchReported_ && fatal_) {
        fatal_(code, gbk(message));
    }
    mismatchReported_ = true;
}

Text TableSessionBase::readText(int number) {
    if (mismatchReported_) {
        return {};
    }
    FieldValue v = store_.read(number);
    if (!isTextKind(v.kind)) {
        reportMismatch(5, "数据或数组类型不匹配");
        return {};
    }
    return std::move(v.text);
}

qint32 TableSessionBase::readInt32(int number) {
    if (mismatchReported_) {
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
        reportMismatch(2, "未得到所需要的数值型数据");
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
    if (mismatchReported_) {
        return false;
    }
    const std::vector<FieldSpec> fields = store_.fields();
    if (number >= 1 && number <= static_cast<int>(fields.size()) &&
        !isTextKind(fields[static_cast<size_t>(number) - 1].kind)) {
        reportMismatch(5, "数据或数组类型不匹配");
        return false;
    }
    return store_.scanText(number, visit);
}

bool TableSessionBase::write(int number, const FieldValue& value) {
    return store_.write(layout_.fields[static_cast<size_t>(number) - 1].name, value);
}

} // namespace wendlow
