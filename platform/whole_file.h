#pragma once

#include <QByteArray>
#include <QString>

namespace wendlow {

// Writes `bytes` as the whole file at `path`. The old file, if any, is replaced only once the
// new one is complete, so a failed write never leaves half a file behind. The bytes go to the
// file unbuffered, so a failed write is seen where it happens and never reported as success.
bool writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace wendlow
