#pragma once

#include <QByteArray>
#include <QString>

namespace wendlow {

// Writes `bytes` as the whole new content of the file at `path`, as one step: they go to a
// temporary file beside it, which is made durable and then renamed over the old one. A write
// that fails (full disk, no access, a folder in the way) leaves the old file exactly as it was
// and no temporary file behind, and answers false. A new file gets mode 0600; a replaced plain
// file keeps its mode. A symbolic link is never followed: the link itself is replaced by the
// new file, and what it pointed at stays as it was (so is a pipe or a device: only its name is
// taken over). A folder in the way is a failure. Temporary files for the same target that a
// killed writer left behind over a minute ago are removed first.
bool writeWholeFile(const QString& path, const QByteArray& bytes);

// Makes the creation, renaming or removal of an entry of `dir` durable. A failure loses only
// durability, never atomicity.
bool syncDirectory(const QString& dir);

// A new name for a temporary file beside `path`: "<path>.new-" and eight hex digits.
QString temporaryNameFor(const QString& path);

// Whether a file name is that of a temporary file (or of its SQLite journal) that a program
// killed while writing left behind.
bool isLeftoverTemporary(const QString& fileName);

// Removes the leftover temporary files directly in `dir`; answers how many were removed.
int removeLeftoverTemporaries(const QString& dir);

// Removes the temporary files of `path` alone ("<path>.new-" and eight hex digits) that are
// plain files of this user last written more than `minAgeSeconds` ago: older than any write in
// progress, so left by a writer that was killed. Answers how many were removed.
int removeStaleTemporariesOf(const QString& path, int minAgeSeconds = 60);

} // namespace wendlow
