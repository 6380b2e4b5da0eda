#pragma once

#include "text.h"

#include <QString>

namespace wendlow {

// A book's folder is named like the book. A name is safe as a folder name when it stays inside
// the program directory and every file system accepts it: not empty, whole GBK characters, none
// of / \ : * ? " < > |, no control characters, not "." or "..", no leading or trailing blanks or
// dots, no reserved device name (CON, NUL, COM1...), and not the program's own settings folder.
bool isSafeBookName(const Text& name);

// What the user is told when a name is not safe.
Text unsafeBookNameMessage();

// A book's name and its owner's name are at most this many bytes (four Chinese characters), as
// the windows' boxes let them be typed.
constexpr qsizetype kMaxNameBytes = 8;

// Whether a book name or owner name is within kMaxNameBytes.
bool fitsNameLimit(const Text& name);

// What the user is told when a name is longer.
Text nameTooLongMessage();

// A book's or owner's name as it is stored: composed (Unicode NFC), so that an é typed as e and
// a combining accent is the same name, in the same bytes, as an é typed whole. From what a box
// holds, and from bytes that may not be composed yet.
Text storedName(const QString& typed);
Text storedName(const Text& name);

// Whether the name holds a character that shows as nothing, so that two names that look alike
// differ: zero-width spaces and joiners, the soft hyphen, direction marks, embeddings, overrides
// and isolates, fillers, and every other format character.
bool hasInvisibleCharacters(const Text& name);

// What the user is told when a name holds one.
Text invisibleCharactersMessage();

// The folder of a book, relative to the program directory. Only meaningful for a safe name.
QString bookFolderName(const Text& name);

} // namespace wendlow
