#include "regular_file.h"

#include "file_descriptor.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wendlow {

namespace {

FileRead refusalOf(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileRead::Missing;
    case ELOOP: // O_NOFOLLOW met a link
    case ENXIO: // a socket
        return FileRead::NotAFile;
    default:
        return FileRead::Failed;
    }
}

// Reads to the end, but never more than `limit` bytes.
bool readUpTo(int fd, qsizetype limit, QByteArray& out) {
    constexpr qsizetype kChunk = qsizetype{64} * 1024;
    for (;;) {
        const qsizetype room = std::min(kChunk, limit - out.size());
        if (room <= 0) {
            return true;
        }
        const qsizetype at = out.size();
        out.resize(at + room);
        const ssize_t got = ::read(fd, out.data() + at, static_cast<size_t>(room));
        if (got < 0 && errno == EINTR) {
            out.resize(at);
            continue;
        }
        if (got < 0) {
            return false;
        }
        out.resize(at + got);
        if (got == 0) {
            return true;
        }
    }
}

} // namespace

FileContents readRegularFile(const QString& path, qsizetype maxBytes, Links links) {
    if (path.isEmpty()) {
        return {FileRead::Missing, {}};
    }
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a device may do something of its own.
    struct stat seen {};
    const int looked =
        links == Links::Follow ? ::stat(name.constData(), &seen) : ::lstat(name.constData(), &seen);
    if (looked != 0) {
        return {refusalOf(errno), {}};
    }
    if (!S_ISREG(seen.st_mode)) {
        return {FileRead::NotAFile, {}};
    }
    // Without blocking, in case a pipe took the file's place since it was looked at.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (links == Links::Refuse) {
        flags |= O_NOFOLLOW;
    }
    const OwnedFd fd(::open(name.constData(), flags));
    if (!fd.valid()) {
        return {refusalOf(errno), {}};
    }
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) {
        return {FileRead::Failed, {}};
    }
    if (!S_ISREG(opened.st_mode)) {
        return {FileRead::NotAFile, {}};
    }
    if (opened.st_size > maxBytes) {
        return {FileRead::TooLarge, {}};
    }
    // The file may have grown since: one byte more than allowed tells.
    FileContents contents{FileRead::Read, {}};
    contents.bytes.reserve(static_cast<qsizetype>(opened.st_size));
    if (!readUpTo(fd.get(), maxBytes + 1, contents.bytes)) {
        return {FileRead::Failed, {}};
    }
    if (contents.bytes.size() > maxBytes) {
        return {FileRead::TooLarge, {}};
    }
    return contents;
}

} // namespace wendlow
