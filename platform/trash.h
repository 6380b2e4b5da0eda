#pragma once

#include <QString>

#include <optional>

namespace wendlow {

// Moves a file or folder into the desktop's trash (freedesktop.org: the home trash under
// $XDG_DATA_HOME, or the trash of the disk it is on), from where the user can put it back.
// Answers where it went; nothing when it could not go, and it is then where it was.
std::optional<QString> moveToTrash(const QString& path);

// Puts what moveToTrash moved (`trashed`, as it answered) back at `original` and removes its
// note in the trash. False when it could not be moved back.
bool putBackFromTrash(const QString& trashed, const QString& original);

} // namespace wendlow
