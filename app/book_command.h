#pragma once

#include "command_line.h"

namespace wendlow {

// --print-pdf and --export-markdown: writes the current book (the registry's first, as after
// every start) or the one --book names to the file, with no display and no window. A data
// folder the program has never run in is prepared as the first start would prepare it. A
// locked book opens only with its password, asked for on the terminal without echo. Gives the
// exit status: 0 when the file is written; otherwise 1, the reason told on standard error.
int runBookCommand(const CommandLine& commandLine, int& argc, char** argv);

} // namespace wendlow
