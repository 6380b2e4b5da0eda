#pragma once

#include "services.h"

#include <QByteArray>

#include <vector>

class QMenu;
class QWidget;

namespace wendlow {

// The whole current book, every entry in book order: shown in Qt's print preview (from which it
// is printed), saved as a PDF file, or exported as Markdown. Files are chosen through the file
// dialog; each outcome is told in a message box.
void printCurrentBook(QWidget* parent, const Services& services);
void saveCurrentBookAsPdf(QWidget* parent, const Services& services);
void exportCurrentBook(QWidget* parent, const Services& services);

// The current book with these entries as "存成PDF…" writes it; empty when it could not be made.
QByteArray currentBookPdf(const Services& services, const std::vector<DiaryEntry>& entries);

// Opens the mail window to send the current book's PDF.
void mailCurrentBook(QWidget* parent, const Services& services);

// Opens the holiday review of the current book (not modal).
void reviewCurrentBook(QWidget* parent, const Services& services);

// Adds "假期回顾", "打印这个假期…", "存成PDF…", "导出整本…", "把这个假期发给老师或家长…" (which
// mails the book's PDF) and the "打印样式" menu to a pop-up menu. They concern the
// whole book, so they work whatever line is selected.
void addWholeBookItems(QMenu* menu, QWidget* parent, const Services& services);

// "打印样式": "方格稿纸" and "第一页放假期回顾", ticked as the settings say; printing, PDF and the
// mailed PDF follow them.
void addPrintStyleMenu(QMenu* menu, const Services& services);

// Ctrl+P in the window prints the current book.
void addPrintShortcut(QWidget* window, const Services& services);
// Ctrl+R in the window opens the holiday review, as the menu's "假期回顾" (which shows the keys).
void addReviewShortcut(QWidget* window, const Services& services);

} // namespace wendlow
