#include "book_markdown.h"

#include "whole_file.h"

namespace wendlow {

namespace {

// Characters with a meaning inside a line of Markdown.
bool isInlineMark(QChar c) {
    static const QString marks = QStringLiteral("\\`*_[]<>#|~&");
    return marks.contains(c);
}

// Characters that open a block (heading, quote, list, rule, fence, HTML, table, link
// definition) when they start a line.
bool isBlockMark(QChar c) {
    static const QString marks = QStringLiteral("#>-+*_=<`~|[:");
    return marks.contains(c);
}

// A one-line text (title, date, name...) as literal text: line breaks become blanks.
QString inlineText(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\t') {
            out += u' ';
            continue;
        }
        if (isInlineMark(c)) {
            out += u'\\';
        }
        out += c;
    }
    return out;
}

bool isBlank(const QString& line) {
    for (const QChar c : line) {
        if (c != u' ' && c != u'\t') {
            return false;
        }
    }
    return true;
}

// One line of an entry's text, escaped so that it cannot open a block of its own. A line
// indented by four columns or more opens none (it is code or continues a paragraph).
QString blockLine(const QString& line) {
    int column = 0;
    qsizetype first = 0;
    while (first < line.size() && (line[first] == u' ' || line[first] == u'\t')) {
        column = line[first] == u'\t' ? (column / 4 + 1) * 4 : column + 1;
        ++first;
    }
    if (column >= 4 || first == line.size()) {
        return line;
    }
    if (isBlockMark(line[first])) {
        return line.left(first) + u'\\' + line.mid(first);
    }
    // "1." or "1)" starts an ordered list.
    qsizetype end = first;
    while (end < line.size() && end - first < 10 && line[end].isDigit() &&
           line[end].unicode() < 0x80) {
        ++end;
    }
    if (end > first && end - first <= 9 && end < line.size() &&
        (line[end] == u'.' || line[end] == u')')) {
        return line.left(end) + u'\\' + line.mid(end);
    }
    return line;
}

// A multi-line text with its line breaks kept: each line break within a paragraph is a hard
// break (two blanks at the end of the line), blank lines stay paragraph breaks.
QString blockText(QString text) {
    text = withShownLineBreaks(std::move(text));
    text.replace(u'\r', u'\n');
    while (text.endsWith(u'\n')) {
        text.chop(1);
    }
    const QStringList lines = text.split(u'\n');
    QString out;
    out.reserve(text.size() + lines.size() * 3);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isBlank(lines[i])) {
            out += u'\n';
            continue;
        }
        out += blockLine(lines[i]);
        if (i + 1 < lines.size() && !isBlank(lines[i + 1])) {
            out += QStringLiteral("  ");
        }
        out += u'\n';
    }
    return out;
}

// The entry's details (date, mood, weather) on one line, each with its label.
QString metaLine(const DiaryEntry& entry) {
    QStringList parts;
    for (const EntryFieldSpec& row : entrySchema()) {
        const Text& value = entry.*row.text;
        if (row.whenRead == WhenRead::Detail && !value.isEmpty()) {
            parts << QString::fromUtf8(row.readLabel) + inlineText(toUnicode(value));
        }
    }
    return parts.join(QStringLiteral(" · "));
}

} // namespace

QByteArray bookMarkdown(const BookRecord& book, const std::vector<DiaryEntry>& entries) {
    QString out;
    out += QStringLiteral("# ") + inlineText(toUnicode(book.name)) + QStringLiteral("\n\n");
    if (!isBlank(toUnicode(book.note))) {
        out += blockText(toUnicode(book.note)) + u'\n';
    }
    out += QStringLiteral("- 小主人：") + inlineText(toUnicode(book.owner)) + u'\n';
    out += QStringLiteral("- 假期天数：") + QString::number(book.days) + QStringLiteral("天\n");
    out +=
        QStringLiteral("- 日记篇数：") + QString::number(entries.size()) + QStringLiteral("篇\n");
    if (!entries.empty()) {
        out += QStringLiteral("- 第一篇：") + inlineText(toUnicode(entries.front().date)) + u'\n';
        out += QStringLiteral("- 最后一篇：") + inlineText(toUnicode(entries.back().date)) + u'\n';
    }
    const EntryFieldSpec& heading = fieldReadAs(WhenRead::Heading);
    const EntryFieldSpec& text = fieldReadAs(WhenRead::Body);
    for (const DiaryEntry& entry : entries) {
        const QString title = toUnicode(entry.*heading.text);
        if (!out.endsWith(QStringLiteral("\n\n"))) {
            out += u'\n';
        }
        out += QStringLiteral("## ") +
               (isBlank(title) ? QStringLiteral("（无标题）") : inlineText(title)) +
               QStringLiteral("\n\n");
        const QString meta = metaLine(entry);
        if (!meta.isEmpty()) {
            out += meta + QStringLiteral("\n\n");
        }
        const QString content = toUnicode(entry.*text.text);
        if (!isBlank(content)) {
            out += blockText(content);
        }
    }
    // One line break at the end, whatever the last entry ended with.
    while (out.endsWith(QStringLiteral("\n\n"))) {
        out.chop(1);
    }
    return out.toUtf8();
}

bool writeBookMarkdown(const QString& path, const BookRecord& book,
                       const std::vector<DiaryEntry>& entries) {
    return writeWholeFile(path, bookMarkdown(book, entries));
}

} // namespace wendlow
