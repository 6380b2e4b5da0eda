#include "whole_file.h"

#include "file_descriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wendlow {

QString temporaryNameFor(const QString& path) {
    return path + QStringLiteral(".new-") +
           QUuid::createUuid().toString(QUuid::Id128).left(8).toLower();
}

bool isLeftoverTemporary(const QString& fileName) {
    static const QString marker = QStringLiteral(".new-");
    static const QString journal = QStringLiteral("-journal");
    QStringView name(fileName);
    if (name.endsWith(journal)) {
        name.chop(journal.size());
    }
    constexpr qsizetype kDigits = 8;
    if (name.size() < marker.size() + kDigits ||
        !name.sliced(name.size() - kDigits - marker.size(), marker.size()).startsWith(marker)) {
        return false;
    }
    const QStringView digits = name.last(kDigits);
    return std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

int removeLeftoverTemporaries(const QString& dir) {
    int removed = 0;
    const QStringList names =
        QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (isLeftoverTemporary(name) && QFile::remove(dir + QLatin1Char('/') + name)) {
            ++removed;
        }
    }
    if (removed > 0) {
        syncDirectory(dir);
    }
    return removed;
}

bool syncDirectory(const QString& dir) {
    const OwnedFd fd(
        ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.valid() && ::fsync(fd.get()) == 0;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty()) {
        return false;
    }
    QString target = path;
    const QFileInfo given(path);
    if (given.isSymLink() && given.exists()) {
        target = given.canonicalFilePath();
    }
    mode_t mode = 0600;
    struct stat existing {};
    if (::stat(QFile::encodeName(target).constData(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            return false;
        }
        mode = existing.st_mode & 07777;
    }
    const QByteArray temp = QFile::encodeName(temporaryNameFor(target));
    OwnedFd fd(::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd.valid()) {
        return false;
    }
    // Every step is checked: a full disk may show at the write, at the sync or at the close.
    bool ok = writeAll(fd.get(), bytes);
    ok = ok && ::fchmod(fd.get(), mode) == 0;
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    ok = ok && std::rename(temp.constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok) {
        ::unlink(temp.constData());
        return false;
    }
    syncDirectory(QFileInfo(target).absolutePath());
    return true;
}

} // namespace wendlow
