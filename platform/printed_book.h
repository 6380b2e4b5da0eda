#pragma once

#include <QString>

#include <vector>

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
};

// What a printed book shows.
struct PrintedBook {
    QString name;
    QString owner;
    QString note;
    int days = 0;
    std::vector<PrintedEntry> entries; // in book order
};

} // namespace wendlow::print
