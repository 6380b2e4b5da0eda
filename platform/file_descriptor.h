#pragma once

#include <QByteArrayView>

namespace wendlow {

// A file descriptor that is closed when it goes.
class OwnedFd {
  public:
    OwnedFd() = default;
    explicit OwnedFd(int fd) : fd_(fd) {}
    ~OwnedFd() { close(); }
    OwnedFd(OwnedFd&& other) noexcept : fd_(other.release()) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept;
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes it now. False when the close reports an error, as a full disk may show only
    // there, or when there was nothing to close.
    bool close();

  private:
    int fd_ = -1;
};

// Writes all of `bytes` to `fd`, going on after a short write and after a signal cut one off;
// false at the first error (ENOSPC, EIO, EPIPE...).
bool writeAll(int fd, QByteArrayView bytes);

} // namespace wendlow
