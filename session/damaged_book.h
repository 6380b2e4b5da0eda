#pragma once

#include "diary_store.h"

namespace wendlow {

// What the user is told when a book is opened and its entry file turns out damaged: the file,
// and the copy kept of it.
Text damagedBookMessage(const DiaryStore::FileCheck& check);

// What the user is told when a save, replace or delete is refused because the book's file was
// found damaged: the file, and that nothing was written into it.
Text damagedBookRefusal(const DiaryStore::FileCheck& check);

} // namespace wendlow
