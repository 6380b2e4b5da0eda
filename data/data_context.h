#pragma once

#include "book_checks.h"
#include "clock.h"
#include "fatal_error.h"

#include <QString>

#include <memory>

namespace wendlow {

// What every data operation needs: the program directory all files live under, where fatal
// file errors go, the clock (for naming a damaged file that had to be kept aside), and what the
// run found out about the books' files (none: every file counts as sound until checked).
struct DataContext {
    QString programDir;
    FatalErrorHandler fatal;
    const Clock* clock = nullptr;
    std::shared_ptr<BookChecks> checks = {};

    QString path(const QString& relative) const { return programDir + QLatin1Char('/') + relative; }
};

} // namespace wendlow
