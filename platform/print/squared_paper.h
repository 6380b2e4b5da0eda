#pragma once

#include "printed_book.h"

#include <QString>

#include <vector>

class QPainter;

namespace wendlow::print {

// Composition paper (方格稿纸) as Chinese schools use it: 20 squares a row, 20 rows a page.
constexpr int kSquareColumns = 20;
constexpr int kSquareRows = 20;

// One character (a grapheme: what a reader sees as one, emoji and accents included) or one
// punctuation mark in its square.
struct Square {
    int row = 0;
    int column = 0;
    QString text;
};

// One sheet of composition paper: the line above its grid and the squares that are written in.
struct SquaredPage {
    QString header;
    std::vector<Square> squares;
};

// The entries of a book written on composition paper, each beginning on a sheet of its own: the
// title centred in the first row, then the text, every paragraph beginning after two empty
// squares. Every character and every punctuation mark has a square of its own. A closing mark
// (，。！？、”）…) never begins a row: the character before it goes down with it and leaves its
// square empty; an opening mark (“（《) never ends one. Blanks are empty squares; a run of blank
// lines is one paragraph break. The header is the entry's school line, or its title followed by
// "（续）" on the sheets after its first.
std::vector<SquaredPage> squaredPages(const PrintedBook& book);

// Paints one sheet in `area` (device pixels): the header, the grid of squares with a narrow gap
// between rows, and each square's character in its middle.
void paintSquaredPage(QPainter& painter, const QRectF& area, const SquaredPage& page,
                      const QString& fontFamily);

// The text with each paragraph (each line) beginning with two ideographic spaces, as a teacher
// expects; blanks the pupil put at a line's start give way to them, and empty lines stay empty.
// Lines are separated by U+2028, as a page flow keeps them.
QString indentedParagraphs(const QString& text);

} // namespace wendlow::print
