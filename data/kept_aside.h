#pragma once

#include "clock.h"

#include <QString>

namespace wendlow {

// A name beside `path` for keeping a damaged file: "<path>.damaged-YYYYMMDD-HHMMSS", with "-2",
// "-3"... added when that is taken, so no kept file is ever replaced. The clock may be null
// (the system's time is taken then).
QString freeAsideName(const QString& path, const Clock* clock);

} // namespace wendlow
