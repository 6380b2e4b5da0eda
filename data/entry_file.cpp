#include "entry_file.h"

#include "regular_file.h"
#include "whole_file.h"

namespace wendlow {

namespace {

const Text& separator() {
    static const Text s(36, '-');
    return s;
}

const Text& lineBreak() {
    static const Text s("\r\n");
    return s;
}

} // namespace

Text formatEntryFile(const DiaryEntry& entry) {
    Text lines;
    const Text* text = nullptr;
    for (const EntryFieldSpec& row : entrySchema()) {
        if (row.inEntryFile == InEntryFile::Line) {
            lines += entry.*row.text;
            lines += lineBreak();
        } else if (row.inEntryFile == InEntryFile::Body) {
            text = &(entry.*row.text);
        }
    }
    Text out;
    out.reserve(lines.size() + separator().size() + (text ? text->size() : 0));
    out += lines;
    out += separator();
    if (text) {
        out += *text;
    }
    return out;
}

std::vector<Text> splitAtCharacters(const Text& text, const Text& sep) {
    std::vector<Text> pieces;
    qsizetype start = 0;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        if (pos + sep.size() <= n && text.at(pos) == sep.at(0) &&
            std::equal(sep.begin(), sep.end(), text.begin() + pos)) {
            pieces.push_back(text.mid(start, pos - start));
            pos += sep.size();
            start = pos;
        } else {
            pos = nextCharacter(text, pos);
        }
    }
    if (start < n) {
        pieces.push_back(text.mid(start));
    }
    return pieces;
}

std::optional<DiaryEntry> parseEntryFile(const Text& bytes) {
    const qsizetype zero = bytes.indexOf('\0');
    const Text text = zero < 0 ? bytes : bytes.left(zero);
    const std::vector<Text> pieces = splitAtCharacters(text, separator());
    // A file that ends with its first separator holds an empty content: that is how an entry
    // without content is exported, and such a file must import again.
    const bool endsWithSeparator = pieces.size() == 1 && text.endsWith(separator()) &&
                                   pieces[0].size() + separator().size() == text.size();
    if (pieces.size() < 2 && !endsWithSeparator) {
        return std::nullopt;
    }
    const std::vector<Text> lines = splitAtCharacters(pieces[0], lineBreak());
    // The header lines are the Line fields in schema order; lines after them are not read.
    DiaryEntry entry;
    size_t line = 0;
    for (const EntryFieldSpec& row : entrySchema()) {
        if (row.inEntryFile == InEntryFile::Line) {
            if (line == lines.size()) {
                return std::nullopt;
            }
            entry.*row.text = lines[line++];
        } else if (row.inEntryFile == InEntryFile::Body && !endsWithSeparator) {
            entry.*row.text = pieces[1];
        }
    }
    return entry;
}

bool writeEntryFile(const QString& path, const DiaryEntry& entry) {
    return writeWholeFile(path, formatEntryFile(entry));
}

std::optional<DiaryEntry> readEntryFile(const QString& path) {
    // Only a plain file: a pipe or a device would block, or never end. The pupil chose it, so
    // it may be reached through a link.
    const FileContents contents = readRegularFile(path, kMaxEntryFileBytes, Links::Follow);
    if (!contents.read()) {
        return std::nullopt;
    }
    return parseEntryFile(contents.bytes);
}

} // namespace wendlow
