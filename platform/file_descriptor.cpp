#include "file_descriptor.h"

#include <cerrno>

#include <unistd.h>

namespace wendlow {

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

bool OwnedFd::close() {
    if (fd_ < 0) {
        return false;
    }
    // Not retried on EINTR: on Linux the descriptor is gone whatever close answers.
    return ::close(release()) == 0;
}

bool writeAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // Nothing written for a non-empty buffer would only repeat forever.
        if (written <= 0) {
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace wendlow
