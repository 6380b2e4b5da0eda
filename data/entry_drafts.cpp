#include "entry_drafts.h"

#include "regular_file.h"
#include "whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace wendlow {

namespace {

// The first line of a draft file; a file that starts with neither is not read. A draft file of
// the first kind holds the five texts of an entry as they were then; one of the second names
// its fields first, so that a file kept by a version with other fields still reads: a field it
// does not name reads empty, and one it names that is unknown is passed over.
const Text kFirstMagic("Wendlow drafts 1\n");
const Text kMagic("Wendlow drafts 2\n");

const std::vector<Text>& fieldNames() {
    static const std::vector<Text> names = [] {
        std::vector<Text> list;
        for (const EntryFieldSpec& row : entrySchema()) {
            list.push_back(gbk(row.storedName));
        }
        return list;
    }();
    return names;
}

// The fields of a first-kind file, in its order.
const std::vector<Text>& firstFieldNames() {
    static const std::vector<Text> names = {gbk("标题"), gbk("日期"), gbk("心情"), gbk("天气"),
                                            gbk("内容")};
    return names;
}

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

// Where each of the file's fields goes in an entry; null for a field this version lacks.
std::vector<Text DiaryEntry::*> placesOf(const std::vector<Text>& names) {
    std::vector<Text DiaryEntry::*> places;
    for (const Text& name : names) {
        Text DiaryEntry::*place = nullptr;
        for (const EntryFieldSpec& row : entrySchema()) {
            if (foldAsciiCase(gbk(row.storedName)) == foldAsciiCase(name)) {
                place = row.text;
            }
        }
        places.push_back(place);
    }
    return places;
}

} // namespace

EntryDrafts::EntryDrafts(const DataContext& context)
    : file_(context.path(QStringLiteral("DATEINI/Draft.dat"))) {}

// The field names once, then each draft: its book's name, the entry's texts in that order, and
// the key of the entry it was opened from (empty when it was not).
Text EntryDrafts::format(const std::map<Text, Draft>& drafts) {
    Text out = kMagic;
    appendText(out, Text::number(static_cast<qulonglong>(fieldNames().size())));
    for (const Text& name : fieldNames()) {
        appendText(out, name);
    }
    for (const auto& [book, draft] : drafts) {
        appendText(out, book);
        for (const EntryFieldSpec& row : entrySchema()) {
            appendText(out, draft.entry.*row.text);
        }
        appendText(out, draft.openedFrom ? Text::number(draft.openedFrom->id) : Text());
    }
    return out;
}

std::optional<std::map<Text, EntryDrafts::Draft>> EntryDrafts::parse(const Text& bytes) {
    qsizetype pos = 0;
    std::vector<Text> names;
    if (bytes.startsWith(kFirstMagic)) {
        pos = kFirstMagic.size();
        names = firstFieldNames();
    } else if (bytes.startsWith(kMagic)) {
        pos = kMagic.size();
        Text count;
        bool ok = false;
        if (!takeText(bytes, pos, count)) {
            return std::nullopt;
        }
        const int fields = count.toInt(&ok);
        // A few dozen at most; anything more is not a draft file.
        if (!ok || fields < 0 || fields > 256) {
            return std::nullopt;
        }
        names.resize(static_cast<size_t>(fields));
        for (Text& name : names) {
            if (!takeText(bytes, pos, name)) {
                return std::nullopt;
            }
        }
    } else {
        return std::nullopt;
    }
    const std::vector<Text DiaryEntry::*> places = placesOf(names);
    std::map<Text, Draft> drafts;
    while (pos < bytes.size()) {
        Text book;
        Draft draft;
        if (!takeText(bytes, pos, book)) {
            return std::nullopt;
        }
        for (Text DiaryEntry::*place : places) {
            Text text;
            if (!takeText(bytes, pos, text)) {
                return std::nullopt;
            }
            if (place) {
                draft.entry.*place = std::move(text);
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
    const FileContents contents = readRegularFile(file_, kMaxFileBytes);
    if (!contents.read()) {
        return {};
    }
    return parse(contents.bytes).value_or(std::map<Text, Draft>{});
}

bool EntryDrafts::writeAll(const std::map<Text, Draft>& drafts) {
    if (drafts.empty()) {
        // A link is removed as well, even one that points nowhere.
        const QFileInfo info(file_);
        if (!info.exists() && !info.isSymLink()) {
            return true;
        }
        const bool removed = QFile::remove(file_);
        syncDirectory(info.absolutePath());
        return removed;
    }
    const Text bytes = format(drafts);
    // A file the next start would refuse to read would lose every book's draft.
    return bytes.size() <= kMaxFileBytes && writeWholeFile(file_, bytes);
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
