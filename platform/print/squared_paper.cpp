#include "squared_paper.h"

#include <QFont>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>

namespace wendlow::print {

namespace {

// Marks that close what stands before them; none of them may begin a row.
bool closingMark(const QString& grapheme) {
    static const QString marks = QStringLiteral("，。、；：？！）》」』】〕〉”’…—·%,.;:?!)]}>");
    return grapheme.size() == 1 && marks.contains(grapheme.front());
}

// Marks that open what follows them; none of them may end a row.
bool openingMark(const QString& grapheme) {
    static const QString marks = QStringLiteral("（《「『【〔〈“‘([{<");
    return grapheme.size() == 1 && marks.contains(grapheme.front());
}

bool blank(const QString& grapheme) {
    return grapheme.size() == 1 && (grapheme.front().isSpace() || grapheme.front() == u'\u3000');
}

std::vector<QString> graphemes(const QString& text) {
    std::vector<QString> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        result.push_back(text.mid(start, end - start));
        start = end;
    }
    return result;
}

// The paragraphs of a text: its lines without their leading blanks, empty ones left out.
std::vector<QString> paragraphsOf(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\r\n\u2028\u2029]"));
    std::vector<QString> paragraphs;
    for (const QString& line : text.split(lineBreak)) {
        qsizetype first = 0;
        while (first < line.size() && (line[first].isSpace() || line[first] == u'\u3000')) {
            ++first;
        }
        const QString rest = line.mid(first);
        if (!rest.trimmed().isEmpty()) {
            paragraphs.push_back(rest);
        }
    }
    return paragraphs;
}

// Rows of squares; an empty text is an empty square.
using Row = std::vector<QString>;

// Writes characters into rows from `firstColumn` on, keeping the rules for marks.
void writeInto(std::vector<Row>& rows, const std::vector<QString>& characters, int firstColumn) {
    rows.emplace_back(firstColumn);
    for (const QString& character : characters) {
        Row* row = &rows.back();
        const int column = static_cast<int>(row->size());
        const bool rowFull = column == kSquareColumns;
        // An opening mark in the last square would be parted from what it opens.
        const bool lastSquare = column == kSquareColumns - 1;
        if (lastSquare && openingMark(character)) {
            row->emplace_back();
            rows.emplace_back();
        } else if (rowFull) {
            Row next;
            if (closingMark(character)) {
                // What the mark closes goes down with it: the last character before the marks
                // at the row's end (at most two of them). A row of marks only keeps its marks,
                // and this one begins the next row after all.
                const auto size = static_cast<qsizetype>(row->size());
                qsizetype take = 0;
                for (qsizetype back = 1; back <= 3 && back < size; ++back) {
                    if (!closingMark((*row)[size - back])) {
                        take = back;
                        break;
                    }
                }
                for (qsizetype i = size - take; i < size; ++i) {
                    next.push_back(std::move((*row)[i]));
                    (*row)[i].clear();
                }
            }
            rows.push_back(std::move(next));
        }
        rows.back().push_back(blank(character) ? QString() : character);
    }
}

QString continuedHeader(const PrintedEntry& entry) {
    const QString title = entry.title.simplified();
    return (title.isEmpty() ? QStringLiteral("（无标题）") : title) + QStringLiteral("（续）");
}

} // namespace

QString indentedParagraphs(const QString& text) {
    QStringList lines = text.split(QChar::LineSeparator);
    for (QString& line : lines) {
        qsizetype first = 0;
        while (first < line.size() && (line[first].isSpace() || line[first] == u'\u3000')) {
            ++first;
        }
        line = first == line.size() ? QString() : QStringLiteral("\u3000\u3000") + line.mid(first);
    }
    return lines.join(QChar::LineSeparator);
}

std::vector<SquaredPage> squaredPages(const PrintedBook& book) {
    std::vector<SquaredPage> pages;
    for (const PrintedEntry& entry : book.entries) {
        std::vector<Row> rows;
        const QString title = entry.title.simplified();
        const std::vector<QString> titleCharacters =
            graphemes(title.isEmpty() ? QStringLiteral("（无标题）") : title);
        const int titleLength = static_cast<int>(titleCharacters.size());
        writeInto(rows, titleCharacters, std::max(0, (kSquareColumns - titleLength) / 2));
        for (const QString& paragraph : paragraphsOf(entry.text)) {
            writeInto(rows, graphemes(paragraph), 2);
        }

        const QString schoolLine = entry.schoolLine.simplified();
        for (std::size_t first = 0; first < rows.size(); first += kSquareRows) {
            SquaredPage page;
            page.header = first > 0               ? continuedHeader(entry)
                          : !schoolLine.isEmpty() ? schoolLine
                                                  : entry.date.simplified();
            const std::size_t end = std::min(rows.size(), first + kSquareRows);
            for (std::size_t r = first; r < end; ++r) {
                for (std::size_t c = 0; c < rows[r].size(); ++c) {
                    if (!rows[r][c].isEmpty()) {
                        page.squares.push_back(
                            {static_cast<int>(r - first), static_cast<int>(c), rows[r][c]});
                    }
                }
            }
            pages.push_back(std::move(page));
        }
    }
    return pages;
}

void paintSquaredPage(QPainter& painter, const QRectF& area, const SquaredPage& page,
                      const QString& fontFamily) {
    // A gap of a quarter square between rows, as on printed composition paper.
    constexpr qreal kRowPitch = 1.25;
    const qreal headerHeight = area.height() * 0.05;
    const qreal side =
        std::min(area.width() / kSquareColumns,
                 (area.height() - headerHeight) / (kSquareRows * kRowPitch - (kRowPitch - 1)));
    const qreal gridWidth = side * kSquareColumns;
    const QPointF origin(area.left() + (area.width() - gridWidth) / 2, area.top() + headerHeight);

    QFont headerFont(fontFamily);
    headerFont.setPixelSize(std::max(1, qRound(side * 0.42)));
    painter.setFont(headerFont);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(QRectF(origin.x(), area.top(), gridWidth, headerHeight - side * 0.2),
                     Qt::AlignLeft | Qt::AlignBottom, page.header);

    const QColor gridColour(0x3f, 0x8f, 0x5f);
    painter.setPen(QPen(gridColour, std::max(1.0, side / 60)));
    painter.setBrush(Qt::NoBrush);
    for (int row = 0; row < kSquareRows; ++row) {
        const qreal top = origin.y() + row * side * kRowPitch;
        painter.drawRect(QRectF(origin.x(), top, gridWidth, side));
        for (int column = 1; column < kSquareColumns; ++column) {
            const qreal x = origin.x() + column * side;
            painter.drawLine(QPointF(x, top), QPointF(x, top + side));
        }
    }
    // The count of squares under the grid, as composition paper prints it.
    painter.setFont(headerFont);
    painter.drawText(QRectF(origin.x(), origin.y() + kSquareRows * side * kRowPitch - side * 0.2,
                            gridWidth, side * 0.8),
                     Qt::AlignRight | Qt::AlignTop, QStringLiteral("20×20＝400"));

    QFont squareFont(fontFamily);
    squareFont.setPixelSize(std::max(1, qRound(side * 0.68)));
    painter.setFont(squareFont);
    painter.setPen(Qt::black);
    for (const Square& square : page.squares) {
        const QRectF cell(origin.x() + square.column * side,
                          origin.y() + square.row * side * kRowPitch, side, side);
        painter.drawText(cell, Qt::AlignCenter, square.text);
    }
}

} // namespace wendlow::print
