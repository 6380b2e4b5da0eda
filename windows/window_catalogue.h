#pragma once

#include "fixed_window.h"
#include "services.h"

namespace wendlow {

// Makes a new window of that kind. A new window is one row of its table, besides its value in
// WindowKind; whoever opens windows (the application) needs nothing else.
FixedWindow* makeWindow(WindowKind kind, const Services& services);

} // namespace wendlow
