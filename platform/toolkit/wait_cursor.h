#pragma once

#include <QApplication>

namespace wendlow {

// Shows the wait cursor for as long as it lives, while the program works or waits for a server.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace wendlow
