#include "book_registry.h"

#include "diary_store.h"
#include "holiday_span.h"
#include "kept_aside.h"
#include "table_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wendlow {

namespace {

using RegistryTable = TableSession<BookField>;

// Writes the book into the current record in the order the fields have always been written,
// stopping at the first refusal.
RegistryResult writeBook(RegistryTable& table, const BookRecord& book) {
    const std::pair<BookField, FieldValue> writes[] = {
        {BookField::Name, FieldValue::ofText(book.name)},
        {BookField::Owner, FieldValue::ofText(book.owner)},
        {BookField::Days, FieldValue::ofInteger(book.days)},
        {BookField::UnlockPassword, FieldValue::ofText(book.password)},
        {BookField::Note, FieldValue::ofText(book.note)},
        {BookField::DailyGoal, FieldValue::ofInteger(book.dailyGoal)},
        {BookField::HolidayStart, FieldValue::ofText(storedHolidayStart(book.holidayStart))},
    };
    for (const auto& [field, value] : writes) {
        if (!table.write(field, value)) {
            return RegistryResult::WriteFailed;
        }
    }
    return RegistryResult::Ok;
}

// A record is kept only whole: one written part-way (a name without its unlock password, say)
// would be a book that is not what the user asked for, so a refused write keeps nothing. A
// failed commit fails the operation.
RegistryResult committed(RegistryTable& table, RegistryResult result) {
    if (result != RegistryResult::Ok) {
        return result;
    }
    return table.commit() ? RegistryResult::Ok : RegistryResult::WriteFailed;
}

} // namespace

BookRecord defaultBook() {
    return {gbk("开心假期"), gbk("小小主人"), gbk("这个假期我要快乐！"), 7, Text()};
}

qint32 BookRegistry::daysFromNumber(double days) {
    return wholeNumberLow32(days);
}

QString BookRegistry::registryPath() const {
    return context_.path(QStringLiteral("DATEINI/Inf.edb"));
}

RegistryCheck BookRegistry::ensureRegistry() {
    {
        RegistryTable table(context_.fatal, registryPath());
        if (table && table.count() > 0) {
            return {RegistryCheck::Outcome::Ready, {}};
        }
        if (table.openStatus() == OpenStatus::Busy) {
            return {RegistryCheck::Outcome::Busy, {}};
        }
    }
    return createRegistry();
}

std::optional<QString> BookRegistry::keepAside(const QString& path) const {
    const QString kept = freeAsideName(path, context_.clock);
    if (!QFile::rename(path, kept)) {
        return std::nullopt;
    }
    const QString journal = path + QStringLiteral("-journal");
    if (QFileInfo::exists(journal)) {
        QFile::rename(journal, kept + QStringLiteral("-journal"));
    }
    return kept;
}

RegistryCheck BookRegistry::createRegistry() {
    using Outcome = RegistryCheck::Outcome;
    const QString path = registryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return {Outcome::Unavailable, {}};
    }
    RegistryCheck result{Outcome::Created, {}};
    if (QFileInfo::exists(path)) {
        RegistryTable table(context_.fatal, path);
        if (table) {
            if (table.count() > 0) {
                return {Outcome::Ready, {}};
            }
        } else if (table.openStatus() == OpenStatus::Busy) {
            return {Outcome::Busy, {}};
        } else {
            // Damaged, foreign or under another key: kept for the user, never overwritten.
            const std::optional<QString> kept = keepAside(path);
            if (!kept) {
                return {Outcome::Unavailable, {}};
            }
            result = {Outcome::KeptAside, *kept};
        }
    }
    // The default book's files come first: a registered book always has them.
    DiaryStore(context_).createBookFiles(defaultBook().name);
    if (!createTableFile(registryTable(), path)) {
        return {Outcome::Unavailable, result.keptAsidePath};
    }
    {
        RegistryTable table(context_.fatal, path);
        if (!table) {
            return {Outcome::Unavailable, result.keptAsidePath};
        }
        if (table.count() == 0) {
            const BookRecord book = defaultBook();
            table.addBlankRecord();
            table.writeText(BookField::Name, book.name);
            table.writeText(BookField::Owner, book.owner);
            table.write(BookField::Days, FieldValue::ofInteger(book.days));
            table.writeText(BookField::Note, book.note);
        }
        if (!table.commit()) {
            return {Outcome::Unavailable, result.keptAsidePath};
        }
    }
    return result;
}

int BookRegistry::countBooks() {
    return countRecords<BookField>(context_.fatal, registryPath());
}

std::optional<BookRecord> BookRegistry::readBook(int position) {
    return readRecord<BookField>(
        context_.fatal, registryPath(), position, [](RegistryTable& table) {
            BookRecord book;
            book.name = table.readText(BookField::Name);
            book.owner = table.readText(BookField::Owner);
            book.note = table.readText(BookField::Note);
            book.days = table.readInt32(BookField::Days);
            book.password = table.readText(BookField::UnlockPassword);
            book.dailyGoal = table.readInt32(BookField::DailyGoal);
            book.holidayStart = holidayStartFromStored(table.readText(BookField::HolidayStart));
            return book;
        });
}

std::optional<Text> BookRegistry::readBookPassword(int position) {
    return readRecord<BookField>(
        context_.fatal, registryPath(), position,
        [](RegistryTable& table) { return table.readText(BookField::UnlockPassword); });
}

std::vector<Text> BookRegistry::listBookNames() {
    return readTextColumn(context_.fatal, registryPath(), BookField::Name)
        .value_or(std::vector<Text>{});
}

std::optional<std::vector<Text>> BookRegistry::bookNames() {
    return readTextColumn(context_.fatal, registryPath(), BookField::Name);
}

std::optional<std::vector<Text>> BookRegistry::listOwnerNames() {
    return readTextColumn(context_.fatal, registryPath(), BookField::Owner);
}

RegistryResult BookRegistry::appendBook(const BookRecord& book) {
    RegistryTable table(context_.fatal, registryPath());
    if (!table) {
        return RegistryResult::OpenFailed;
    }
    return committed(table,
                     table.addBlankRecord() ? writeBook(table, book) : RegistryResult::WriteFailed);
}

RegistryResult BookRegistry::updateBook(int position, const BookRecord& book) {
    RegistryTable table(context_.fatal, registryPath());
    if (!table) {
        return RegistryResult::OpenFailed;
    }
    table.skipTo(position);
    return committed(table, writeBook(table, book));
}

RegistryResult BookRegistry::removeBook(int position, const Text& name,
                                        const std::function<bool()>& beforeCommit) {
    RegistryTable table(context_.fatal, registryPath());
    if (!table) {
        return RegistryResult::OpenFailed;
    }
    if (position < 0 || position >= table.count()) {
        return RegistryResult::WriteFailed;
    }
    table.skipTo(position);
    if (table.readText(BookField::Name) != name) {
        return RegistryResult::WriteFailed;
    }
    // Going out of scope without a commit keeps the record where it was.
    if (!table.deleteCurrent() || !table.purge() || (beforeCommit && !beforeCommit())) {
        return RegistryResult::WriteFailed;
    }
    return table.commit() ? RegistryResult::Ok : RegistryResult::WriteFailed;
}

} // namespace wendlow
