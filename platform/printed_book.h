#pragma once

#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace wendlow::print {

// One detail of an entry as it is printed under its heading, "心情：开心".
struct PrintedDetail {
    QString label;
    QString value;
};

// One entry as it is printed: its heading, its details on the line under it, and its text.
struct PrintedEntry {
    QString title;
    std::vector<PrintedDetail> details;
    QString text;
    // The entry's date, for the cover's first and last entry.
    QString date;
    // The line a teacher expects at an entry's start: "2026年1月15日 星期四 天气：晴 心情：开心".
    // When empty, the details are printed under the heading instead.
    QString schoolLine{};
};

// The paper a book is printed on: plain pages, or composition paper (方格稿纸).
enum class Paper { Plain, Squared };

// What a printed book shows.
struct PrintedBook {
    QString name;
    QString owner;
    QString note;
    int days = 0;
    std::vector<PrintedEntry> entries; // in book order
    Paper paper = Paper::Plain;
    // When set, paints a page of its own before the cover (the holiday review) into the page's
    // text area, in device pixels.
    std::function<void(QPainter&, const QRectF&)> frontPage{};
};

} // namespace wendlow::print
