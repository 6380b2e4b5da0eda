#include "book_pages.h"

#include "page_flow.h"
#include "squared_paper.h"
#include "text.h"
#include "whole_file.h"

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace wendlow::print {

namespace {

// The Chinese font the program depends on; with it every text of a diary has its glyphs, and a
// PDF embeds this one font.
const QString& fontFamily() {
    static const QString family = QStringLiteral("WenQuanYi Micro Hei");
    return family;
}

const QColor kInk(0x1a, 0x1a, 0x1a);
const QColor kGrey(0x66, 0x66, 0x66);

// pointSize, bold, colour, alignment, spaceBefore, lineSpacing
const ParagraphStyle kCoverName{28, true, kInk, Qt::AlignHCenter, 0, 1.2};
const ParagraphStyle kCoverNote{13, false, kGrey, Qt::AlignHCenter, 16, 1.4};
const ParagraphStyle kCoverLine{13, false, kInk, Qt::AlignHCenter, 10, 1.4};
const ParagraphStyle kTitle{16, true, kInk, Qt::AlignLeft, 22, 1.2};
const ParagraphStyle kMeta{9.5, false, kGrey, Qt::AlignLeft, 3, 1.2};
const ParagraphStyle kSchoolLine{10.5, false, kInk, Qt::AlignLeft, 22, 1.2};
const ParagraphStyle kSchoolTitle{16, true, kInk, Qt::AlignHCenter, 6, 1.2};
const ParagraphStyle kContent{11, false, Qt::black, Qt::AlignLeft, 9, 1.5};
const ParagraphStyle kFooter{9, false, kGrey, Qt::AlignHCenter, 0, 1.0};

// Line breaks as a layout keeps them; the breaks at the end are dropped.
QString withLineBreaks(QString text) {
    text = withShownLineBreaks(std::move(text));
    text.replace(u'\r', u'\n');
    while (text.endsWith(u'\n')) {
        text.chop(1);
    }
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

QString metaLine(const PrintedEntry& entry) {
    QStringList parts;
    for (const PrintedDetail& detail : entry.details) {
        if (!detail.value.trimmed().isEmpty()) {
            parts << detail.label + detail.value.simplified();
        }
    }
    // Narrow gaps: wide ones would make a reader's program take the parts for columns.
    return parts.join(QStringLiteral("  ·  "));
}

void layOutCover(PageFlow& flow, const PrintedBook& book) {
    std::vector<int> cover{flow.layOut(book.name.simplified(), kCoverName)};
    if (!book.note.trimmed().isEmpty()) {
        cover.push_back(flow.layOut(withLineBreaks(book.note), kCoverNote));
    }
    QStringList lines{QStringLiteral("小主人：") + book.owner.simplified(),
                      QStringLiteral("假期天数：%1天").arg(book.days),
                      QStringLiteral("日记篇数：%1篇").arg(book.entries.size())};
    if (book.entries.empty()) {
        lines << QStringLiteral("还没有写日记");
    } else {
        lines << QStringLiteral("第一篇：") + book.entries.front().date.simplified()
              << QStringLiteral("最后一篇：") + book.entries.back().date.simplified();
    }
    for (const QString& line : lines) {
        cover.push_back(flow.layOut(line, kCoverLine));
    }
    // A little above the middle of the page; a cover longer than the page (a long note) starts
    // at its top.
    flow.moveDown(std::max(0.0, (flow.area().height() - flow.height(cover)) / 3));
    flow.place(cover);
}

void layOutEntry(PageFlow& flow, const PrintedEntry& entry) {
    const QString title = entry.title.simplified();
    const QString heading = title.isEmpty() ? QStringLiteral("（无标题）") : title;
    std::vector<int> paragraphs;
    const QString schoolLine = entry.schoolLine.simplified();
    if (!schoolLine.isEmpty()) {
        // As a teacher expects a diary: the day, weekday and weather first, the title centred.
        paragraphs.push_back(flow.layOut(schoolLine, kSchoolLine));
        paragraphs.push_back(flow.layOut(heading, kSchoolTitle));
    } else {
        paragraphs.push_back(flow.layOut(heading, kTitle));
        const QString meta = metaLine(entry);
        if (!meta.isEmpty()) {
            paragraphs.push_back(flow.layOut(meta, kMeta));
        }
    }
    // Every paragraph begins two characters in.
    const QString content = indentedParagraphs(withLineBreaks(entry.text));
    if (!content.trimmed().isEmpty()) {
        paragraphs.push_back(flow.layOut(content, kContent));
    }
    flow.place(paragraphs);
}

} // namespace

QPageLayout bookPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 18, 20, 15),
                       QPageLayout::Millimeter);
}

bool paintBook(const PrintedBook& book, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    const QSizeF paper = device.pageLayout().paintRectPixels(device.logicalDpiY()).size();
    // The footer takes the bottom of the text area: its line and two lines' space above it.
    const qreal footerHeight = kFooter.pointSize * 3 * device.logicalDpiY() / 72.0;
    PageFlow flow(&device, QSizeF(paper.width(), paper.height() - footerHeight), fontFamily());

    layOutCover(flow, book);
    const bool squared = book.paper == Paper::Squared;
    std::vector<SquaredPage> sheets;
    if (squared) {
        sheets = squaredPages(book);
    } else {
        if (!book.entries.empty()) {
            flow.newPage();
        }
        for (const PrintedEntry& entry : book.entries) {
            layOutEntry(flow, entry);
        }
    }

    // The pages in order: the front page, the cover (the flow's first page), then the entries
    // on the flow's pages or on sheets of composition paper. Numbers stand on the entries' pages.
    const int front = book.frontPage ? 1 : 0;
    const int total = front + flow.pageCount() + static_cast<int>(sheets.size());
    const QFont footerFont = flow.font(kFooter);
    const QRectF footerArea(0, paper.height() - footerHeight, paper.width(), footerHeight);
    for (int page = 0; page < total; ++page) {
        if (page > 0 && !device.newPage()) {
            return false;
        }
        if (page < front) {
            painter.save();
            book.frontPage(painter, QRectF(QPointF(0, 0), paper));
            painter.restore();
            continue;
        }
        const int flowPage = page - front;
        if (flowPage < flow.pageCount()) {
            flow.paintPage(painter, flowPage);
        } else {
            paintSquaredPage(painter, QRectF(0, 0, paper.width(), paper.height() - footerHeight),
                             sheets[static_cast<std::size_t>(flowPage - flow.pageCount())],
                             fontFamily());
        }
        if (flowPage > 0) {
            painter.setFont(footerFont);
            painter.setPen(kFooter.colour);
            painter.drawText(footerArea, Qt::AlignHCenter | Qt::AlignBottom,
                             QStringLiteral("第 %1 页 / 共 %2 页").arg(page + 1).arg(total));
        }
    }
    return painter.end();
}

QByteArray bookPdf(const PrintedBook& book) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(bookPageLayout());
        writer.setResolution(600);
        writer.setTitle(book.name);
        writer.setCreator(QStringLiteral("Wendlow"));
        if (!paintBook(book, writer)) {
            return {};
        }
    }
    return buffer.data();
}

bool writeBookPdf(const PrintedBook& book, const QString& path) {
    const QByteArray pdf = bookPdf(book);
    return !pdf.isEmpty() && writeWholeFile(path, pdf);
}

} // namespace wendlow::print
