#pragma once

#include "record_fields.h"
#include "text.h"

#include <span>

namespace wendlow {

// One diary entry: a GBK text per field of the schema below. Every member starts empty, so an
// entry written out as {title, date, mood, weather, content} stays one when a field is added.
struct DiaryEntry {
    Text title{};
    Text date{};
    Text mood{};
    Text weather{};
    Text content{};

    bool isEmpty() const;
    friend bool operator==(const DiaryEntry&, const DiaryEntry&) = default;
};

// The fields' numbers in a book's file, 1-based, in the order of the schema.
enum class EntryField { Title = 1, Date, Mood, Weather, Content };

// Whether the editor lets more be typed into a field than the book keeps of it.
enum class Typing { Free, WithinWidth };

// Whether the past-entries search looks into a field.
enum class Search { Skipped, Searched };

// Where a field goes in an exported entry file: a header line of its own (in schema order,
// each ended by CR LF), the text after the separator, or nowhere.
enum class InEntryFile { Line, Body, Omitted };

// How a field reads in a book exported as Markdown and in a printed book: the entry's heading,
// a labelled detail on the line under the heading, or the entry's text.
enum class WhenRead { Heading, Detail, Body };

// Everything the program knows of one field of an entry. Every reader and writer of entries
// follows this table: the book's file, drafts, exported files, Markdown, printed pages, mail,
// the search and the editor's limits.
struct EntryFieldSpec {
    EntryField field;
    Text DiaryEntry::*text;
    const char* storedName; // UTF-8 in the source, GBK in the file
    FieldKind kind;
    int width; // bytes kept of a FixedText field; Memo fields keep everything
    Typing typing;
    Search search;
    InEntryFile inEntryFile;
    WhenRead whenRead;
    const char* readLabel;  // before a Detail's value, UTF-8
    const char* mailPrefix; // before its value in a mail's text, UTF-8
};

// The table, in file order. A new field is a member of DiaryEntry, a value of EntryField and a
// row here, appended at the end (older files are upgraded by adding it), plus its control in
// the main window.
//
// The date keeps only 20 bytes in the file although the editor shows it whole: a date with the
// time of day may be longer, and it is cut as it is stored.
inline constexpr EntryFieldSpec kEntrySchema[] = {
    {EntryField::Title, &DiaryEntry::title, "标题", FieldKind::FixedText, 20, Typing::WithinWidth,
     Search::Searched, InEntryFile::Line, WhenRead::Heading, "", "日记标题："},
    {EntryField::Date, &DiaryEntry::date, "日期", FieldKind::FixedText, 20, Typing::Free,
     Search::Searched, InEntryFile::Line, WhenRead::Detail, "日期：", "     这篇日记完成于："},
    {EntryField::Mood, &DiaryEntry::mood, "心情", FieldKind::FixedText, 20, Typing::WithinWidth,
     Search::Searched, InEntryFile::Line, WhenRead::Detail, "心情：", "\r\n那时我的心情"},
    {EntryField::Weather, &DiaryEntry::weather, "天气", FieldKind::FixedText, 20,
     Typing::WithinWidth, Search::Searched, InEntryFile::Line, WhenRead::Detail, "天气：",
     "     以及那时的天气："},
    {EntryField::Content, &DiaryEntry::content, "内容", FieldKind::Memo, 20, Typing::Free,
     Search::Searched, InEntryFile::Body, WhenRead::Body, "", "\r\n"},
};

// The version of a book's file that holds these fields; one more with every row added.
inline constexpr int kEntrySchemaVersion = 1;

inline std::span<const EntryFieldSpec> entrySchema() {
    return kEntrySchema;
}

// The row of a field.
const EntryFieldSpec& entryFieldSpec(EntryField field);

// The entry's text of a field.
inline const Text& fieldText(const DiaryEntry& entry, EntryField field) {
    return entry.*entryFieldSpec(field).text;
}

// The field the table shows as `whenRead`, the first such; the heading and the text are one
// field each.
const EntryFieldSpec& fieldReadAs(WhenRead whenRead);

} // namespace wendlow
