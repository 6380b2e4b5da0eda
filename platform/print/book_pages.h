#pragma once

#include "printed_book.h"

#include <QByteArray>
#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;

namespace wendlow::print {

// A4 portrait with the margins a book is printed with.
QPageLayout bookPageLayout();

// Lays the book out on the device's pages and paints them: the front page when the book has
// one, a cover page (name, note, owner, holiday days, number of entries, first and last date),
// then every entry in book order with its school line (or its details), its heading and its
// text (its line breaks kept, each paragraph two characters in), on plain pages or on sheets of
// composition paper as the book says, the page number in the footer of every page after the
// cover. One Chinese font is used throughout, so the text can
// be copied out of a PDF. False when the device cannot be painted on.
bool paintBook(const PrintedBook& book, QPagedPaintDevice& device);

// The book as a PDF document on A4 pages; empty when it could not be made.
QByteArray bookPdf(const PrintedBook& book);

// Writes bookPdf() to `path`; the old file is replaced only by a complete new one.
bool writeBookPdf(const PrintedBook& book, const QString& path);

} // namespace wendlow::print
