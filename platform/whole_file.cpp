#include "whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wendlow {

namespace {

// Writes everything, going on after a short write; false at the first error (ENOSPC, EIO...).
bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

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
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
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
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // Every step is checked: a full disk may show at the write, at the sync or at the close.
    bool ok = writeAll(fd, bytes);
    ok = ok && ::fchmod(fd, mode) == 0;
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temp.constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok) {
        ::unlink(temp.constData());
        return false;
    }
    syncDirectory(QFileInfo(target).absolutePath());
    return true;
}

} // namespace wendlow
