#include "diary_store.h"

#include "book_names.h"
#include "table_session.h"

#include <QDir>
#include <QFileInfo>

namespace wendlow {

namespace {

using EntryTable = TableSession<EntryField>;

// The entry's texts by field, in the order they are written.
constexpr std::pair<EntryField, Text DiaryEntry::*> kEntryTexts[] = {
    {EntryField::Title, &DiaryEntry::title},     {EntryField::Date, &DiaryEntry::date},
    {EntryField::Mood, &DiaryEntry::mood},       {EntryField::Weather, &DiaryEntry::weather},
    {EntryField::Content, &DiaryEntry::content},
};

} // namespace

QString DiaryStore::entryFilePath(const Text& bookName) const {
    if (!isSafeBookName(bookName)) {
        return {};
    }
    return context_.path(bookFolderName(bookName) + QStringLiteral("/Diary.edb"));
}

DiaryStore::RenameResult DiaryStore::renameBookFolder(const Text& from, const Text& to) {
    if (!isSafeBookName(from) || !isSafeBookName(to)) {
        return RenameResult::Failed;
    }
    const QString source = context_.path(bookFolderName(from));
    const QString target = context_.path(bookFolderName(to));
    if (QFileInfo::exists(target)) {
        return RenameResult::TargetExists;
    }
    if (!QFileInfo(source).isDir()) {
        return RenameResult::NoFolder;
    }
    return QDir().rename(source, target) ? RenameResult::Renamed : RenameResult::Failed;
}

bool DiaryStore::createBookFiles(const Text& bookName) {
    const QString file = entryFilePath(bookName);
    if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).absolutePath())) {
        return false;
    }
    return QFileInfo::exists(file) || createTableFile(entryTable(), file);
}

bool DiaryStore::appendEntry(const Text& bookName, const DiaryEntry& entry) {
    EntryTable table(context_.fatal, entryFilePath(bookName));
    if (!table) {
        return false;
    }
    // A record whose writing stops part-way stays with the fields written so far.
    bool ok = table.addBlankRecord();
    for (const auto& [field, text] : kEntryTexts) {
        ok = ok && table.writeText(field, entry.*text);
    }
    return table.commit() && ok;
}

int DiaryStore::countEntries(const Text& bookName) {
    return countRecords<EntryField>(context_.fatal, entryFilePath(bookName));
}

std::vector<Text> DiaryStore::listEntryTitles(const Text& bookName) {
    return readTextColumn(context_.fatal, entryFilePath(bookName), EntryField::Title)
        .value_or(std::vector<Text>{});
}

std::optional<DiaryEntry> DiaryStore::readEntry(const Text& bookName, int position) {
    return readRecord<EntryField>(context_.fatal, entryFilePath(bookName), position,
                                  [](EntryTable& table) {
                                      DiaryEntry entry;
                                      for (const auto& [field, text] : kEntryTexts) {
                                          entry.*text = table.readText(field);
                                      }
                                      return entry;
                                  });
}

bool DiaryStore::deleteEntry(const Text& bookName, int position) {
    EntryTable table(context_.fatal, entryFilePath(bookName));
    if (!table) {
        return false;
    }
    table.skipTo(position);
    bool ok = true;
    if (table.deleteCurrent()) {
        ok = table.purge();
    }
    return table.commit() && ok;
}

} // namespace wendlow
