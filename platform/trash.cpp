#include "trash.h"

#include "whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace wendlow {

namespace {

// The folder every trash keeps its moved files in; their notes are in "info" beside it.
const QString kFilesFolder = QStringLiteral("files");

QString noteOf(const QFileInfo& trashed) {
    return trashed.dir().absoluteFilePath(QStringLiteral("../info/") + trashed.fileName() +
                                          QStringLiteral(".trashinfo"));
}

// The home trash, made when it is missing. Qt 6.4 falls back on it whenever the trash of the
// file's own disk cannot be used, and when it cannot make it either (its parent folder is
// missing), it moves the file into "files/" of the working folder and answers success. With the
// home trash in place that never happens.
bool haveHomeTrash() {
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty()) {
        return false;
    }
    const QString trash = dataHome + QStringLiteral("/Trash");
    const bool made = !QFileInfo::exists(trash);
    if (!QDir().mkpath(trash + QLatin1Char('/') + kFilesFolder) ||
        !QDir().mkpath(trash + QStringLiteral("/info"))) {
        return false;
    }
    // Only its owner may look into a trash.
    return !made ||
           QFile::setPermissions(trash, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

std::optional<QString> moveToTrash(const QString& path) {
    if (!haveHomeTrash()) {
        return std::nullopt;
    }
    QString where;
    if (!QFile::moveToTrash(path, &where)) {
        return std::nullopt;
    }
    const QFileInfo trashed(where);
    // Whatever Qt answers, only a place in a trash's files folder is the trash.
    if (!trashed.isAbsolute() || trashed.dir().dirName() != kFilesFolder) {
        putBackFromTrash(where, path);
        return std::nullopt;
    }
    syncDirectory(QFileInfo(path).absolutePath());
    syncDirectory(trashed.absolutePath());
    return trashed.absoluteFilePath();
}

bool putBackFromTrash(const QString& trashed, const QString& original) {
    const QFileInfo info(trashed);
    if (!QDir().rename(info.absoluteFilePath(), original)) {
        return false;
    }
    syncDirectory(QFileInfo(original).absolutePath());
    QFile::remove(noteOf(info));
    return true;
}

} // namespace wendlow
