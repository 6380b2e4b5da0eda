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

Text EntryDrafts::format(const std::map<Text, DiaryEntry>& drafts) {
    Text out = kMagic;
    for (const auto& [book, entry] : drafts) {
        appendText(out, book);
        for (Text DiaryEntry::*part : kParts) {
            appendText(out, entry.*part);
        }
    }
    return out;
}

std::optional<std::map<Text, DiaryEntry>> EntryDrafts::parse(const Text& bytes) {
    if (!bytes.startsWith(kMagic)) {
        return std::nullopt;
    }
    std::map<Text, DiaryEntry> drafts;
    qsizetype pos = kMagic.size();
    while (pos < bytes.size()) {
        Text book;
        DiaryEntry entry;
        if (!takeText(bytes, pos, book)) {
            return std::nullopt;
        }
        for (Text DiaryEntry::*part : kParts) {
            if (!takeText(bytes, pos, entry.*part)) {
                return std::nullopt;
            }
        }
        drafts[book] = std::move(entry);
    }
    return drafts;
}

std::map<Text, DiaryEntry> EntryDrafts::readAll() const {
    QFile file(file_);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return parse(file.readAll()).value_or(std::map<Text, DiaryEntry>{});
}

bool EntryDrafts::writeAll(const std::map<Text, DiaryEntry>& drafts) {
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

std::optional<DiaryEntry> EntryDrafts::draftFor(const Text& book) const {
    const std::map<Text, DiaryEntry> drafts = readAll();
    const auto it = drafts.find(book);
    if (it == drafts.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool EntryDrafts::keep(const Text& book, const DiaryEntry& entry) {
    std::map<Text, DiaryEntry> drafts = readAll();
    drafts[book] = entry;
    return writeAll(drafts);
}

bool EntryDrafts::drop(const Text& book) {
    std::map<Text, DiaryEntry> drafts = readAll();
    if (drafts.erase(book) == 0) {
        return true;
    }
    return writeAll(drafts);
}

bool EntryDrafts::rename(const Text& from, const Text& to) {
    std::map<Text, DiaryEntry> drafts = readAll();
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
