#include "whole_file.h"

#include "file_descriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <ctime>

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

int removeStaleTemporariesOf(const QString& path, int minAgeSeconds) {
    const QFileInfo target(path);
    const QString dir = target.absolutePath();
    const QString prefix = target.fileName() + QStringLiteral(".new-");
    const QStringList names =
        QDir(dir).entryList({prefix + QLatin1Char('*')},
                            QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const time_t now = ::time(nullptr);
    int removed = 0;
    for (const QString& name : names) {
        // Only this target's own temporaries, not another file's whose name starts alike.
        if (name.size() != prefix.size() + 8 || !isLeftoverTemporary(name)) {
            continue;
        }
        const QByteArray full = QFile::encodeName(dir + QLatin1Char('/') + name);
        struct stat info {};
        if (::lstat(full.constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid() || now - info.st_mtime < minAgeSeconds) {
            continue;
        }
        if (::unlink(full.constData()) == 0) {
            ++removed;
        }
    }
    return removed;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty()) {
        return false;
    }
    const QByteArray target = QFile::encodeName(path);
    // The name itself is looked at, never what a link there points to: the rename below
    // replaces the link, and nothing is ever written through it.
    mode_t mode = 0600;
    struct stat existing {};
    if (::lstat(target.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            return false;
        }
        if (S_ISREG(existing.st_mode)) {
            mode = existing.st_mode & 07777;
        }
    }
    removeStaleTemporariesOf(path);
    const QByteArray temp = QFile::encodeName(temporaryNameFor(path));
    OwnedFd fd(
        ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) {
        return false;
    }
    // Every step is checked: a full disk may show at the write, at the sync or at the close.
    bool ok = writeAll(fd.get(), bytes);
    ok = ok && ::fchmod(fd.get(), mode) == 0;
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    ok = ok && std::rename(temp.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(temp.constData());
        return false;
    }
    syncDirectory(QFileInfo(path).absolutePath());
    return true;
}

} // namespace wendlow
