#pragma once

#include <QIcon>

namespace wendlow {

// The program's icon, the same drawing as the installed one, from PNGs built into the program
// (no SVG library needed to show it).
QIcon programIcon();

} // namespace wendlow
