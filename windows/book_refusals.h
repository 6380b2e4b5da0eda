#pragma once

#include "book_shelf.h"

namespace wendlow {

// What the user is told when a book's name is refused, by a new-book or a book information
// window alike; empty for the outcomes each window words itself (success, and failures of the
// registry or the files).
Text bookRefusalMessage(BookShelf::Outcome outcome);

} // namespace wendlow
