#include "entry_drafts.h"

#include "whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wendlow {

namespace {

// The first line of a draft file; a file that does not start with it is not read.
const Text kMagic("Wendlow drafts 1\n");

// Each text is its length in decimal on a line of its own, then its bytes and a line break, so
// any bytes at all (line breaks, hyphens, zeros) come back exactly.
void appendText(Text& out, const Text& text) {
    out += Text::number(text.size());
    out += '\n';
    out += text;
    out += '\n';
}

bool takeText(const Text& bytes, qsizetype& pos, Text& text) {
    const qsizetype lineEnd = bytes.indexOf('\n', pos);
    if (lineEnd < 0 || lineEnd - pos > 12) {
        return false;
    }
    bool ok = false;
    const qint64 length = bytes.mid(pos, lineEnd - pos).toLongLong(&ok);
    const qsizetype start = lineEnd + 1;
    if (!ok || length < 0 || length > bytes.size() - start - 1 ||
        bytes.at(start + length) != '\n') {
        return false;
    }
    text = bytes.mid(start, length);
    pos = start + length + 1;
    return true;
}

constexpr Text DiaryEntry::*kParts[] = {&DiaryEntry::title, &DiaryEntry::date, &DiaryEntry::mood,
                                        &DiaryEntry::weather, &DiaryEntry::content};

} // namespace

EntryDrafts::EntryDrafts(const DataContext& context)
    : file_(context.path(QStringLiteral("DATEINI/Draft.dat"))) {}

// Each draft is its book's name, the entry's five parts, and the key of the entry it was opened
// from (empty when it was not).
Text EntryDrafts::format(const std::map<Text, Draft>& drafts) {
    Text out = kMagic;
    for (const auto& [book, draft] : drafts) {
        appendText(out, book);
        for (Text DiaryEntry::*part : kParts) {
            appendText(out, draft.entry.*part);
        }
        appendText(out, draft.openedFrom ? Text::number(draft.openedFrom->id) : Text());
    }
    return out;
}

std::optional<std::map<Text, EntryDrafts::Draft>> EntryDrafts::parse(const Text& bytes) {
    if (!bytes.startsWith(kMagic)) {
        return std::nullopt;
    }
    std::map<Text, Draft> drafts;
    qsizetype pos = kMagic.size();
    while (pos < bytes.size()) {
        Text book;
        Draft draft;
        if (!takeText(bytes, pos, book)) {
            return std::nullopt;
        }
        for (Text DiaryEntry::*part : kParts) {
            if (!takeText(bytes, pos, draft.entry.*part)) {
                return std::nullopt;
            }
        }
        Text key;
        if (!takeText(bytes, pos, key)) {
            return std::nullopt;
        }
        if (!key.isEmpty()) {
            bool ok = false;
            const qint64 id = key.toLongLong(&ok);
            if (!ok || id <= 0) {
                return std::nullopt;
            }
            draft.openedFrom = RecordKey{id};
        }
        drafts[book] = std::move(draft);
    }
    return drafts;
}

std::map<Text, EntryDrafts::Draft> EntryDrafts::readAll() const {
    QFile file(file_);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return parse(file.readAll()).value_or(std::map<Text, Draft>{});
}

bool EntryDrafts::writeAll(const std::map<Text, Draft>& drafts) {
    if (drafts.empty()) {
        if (!QFileInfo::exists(file_)) {
            return true;
        }
        const bool removed = QFile::remove(file_);
        syncDirectory(QFileInfo(file_).absolutePath());
        return removed;
    }
    return writeWholeFile(file_, format(drafts));
}

std::optional<EntryDrafts::Draft> EntryDrafts::find(const Text& book) const {
    const std::map<Text, Draft> drafts = readAll();
    const auto it = drafts.find(book);
    if (it == drafts.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<DiaryEntry> EntryDrafts::draftFor(const Text& book) const {
    std::optional<Draft> draft = find(book);
    if (!draft) {
        return std::nullopt;
    }
    return std::move(draft->entry);
}

bool EntryDrafts::keep(const Text& book, const DiaryEntry& entry,
                       std::optional<RecordKey> openedFrom) {
    std::map<Text, Draft> drafts = readAll();
    drafts[book] = Draft{entry, openedFrom};
    return writeAll(drafts);
}

bool EntryDrafts::drop(const Text& book) {
    std::map<Text, Draft> drafts = readAll();
    if (drafts.erase(book) == 0) {
        return true;
    }
    return writeAll(drafts);
}

bool EntryDrafts::rename(const Text& from, const Text& to) {
    std::map<Text, Draft> drafts = readAll();
    const auto it = drafts.find(from);
    if (it == drafts.end() || from == to) {
        return true;
    }
    // A draft the new name already had stays; the moved one is not lost either way.
    if (drafts.count(to) == 0) {
        drafts[to] = std::move(it->second);
        drafts.erase(it);
    }
    return writeAll(drafts);
}

} // namespace wendlow
