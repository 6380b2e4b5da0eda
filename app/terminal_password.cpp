#include "terminal_password.h"

#include "file_descriptor.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace wendlow {

namespace {

// Echo and the terminal's own line editing and signal keys are off while it lives, so that the
// password is never shown and Ctrl+C cannot end the program with echo still off.
class QuietTerminal {
  public:
    explicit QuietTerminal(int fd) : fd_(fd) {
        ok_ = ::tcgetattr(fd_, &saved_) == 0;
        if (ok_) {
            termios quiet = saved_;
            quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL | ICANON | ISIG | IEXTEN));
            quiet.c_cc[VMIN] = 1;
            quiet.c_cc[VTIME] = 0;
            ok_ = ::tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~QuietTerminal() {
        if (ok_) {
            ::tcsetattr(fd_, TCSAFLUSH, &saved_);
        }
    }
    QuietTerminal(const QuietTerminal&) = delete;
    QuietTerminal& operator=(const QuietTerminal&) = delete;
    bool ok() const { return ok_; }

  private:
    int fd_;
    termios saved_{};
    bool ok_ = false;
};

// Removes the last character, with all the bytes of a multi-byte one.
void dropLastCharacter(QByteArray& line) {
    while (!line.isEmpty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80) {
        line.chop(1);
    }
    line.chop(1);
}

constexpr qsizetype kMaxLine = 4096;

} // namespace

TerminalLine readPasswordFrom(int fd, const QString& prompt) {
    TerminalLine result{TerminalLine::Outcome::GaveUp, {}};
    {
        const QuietTerminal quiet(fd);
        if (!quiet.ok()) {
            return {TerminalLine::Outcome::NoTerminal, {}};
        }
        // Only now: whatever is typed once the prompt shows is not echoed.
        writeAll(fd, prompt.toLocal8Bit());
        QByteArray line;
        for (;;) {
            char c = 0;
            const ssize_t n = ::read(fd, &c, 1);
            if (n <= 0 || c == '\x03' || c == '\x04') { // end, Ctrl+C, Ctrl+D
                break;
            }
            if (c == '\r' || c == '\n') {
                result = {TerminalLine::Outcome::Typed, line};
                break;
            }
            if (c == '\x7f' || c == '\b') {
                dropLastCharacter(line);
            } else if (c == '\x15') { // Ctrl+U
                line.clear();
            } else if (line.size() < kMaxLine) {
                line += c;
            }
        }
    }
    // The Enter the user typed was not echoed.
    writeAll(fd, "\n");
    return result;
}

TerminalLine readPasswordFromTerminal(const QString& prompt) {
    if (!::isatty(STDIN_FILENO)) {
        return {TerminalLine::Outcome::NoTerminal, {}};
    }
    const OwnedFd tty(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!tty.valid()) {
        return {TerminalLine::Outcome::NoTerminal, {}};
    }
    return readPasswordFrom(tty.get(), prompt);
}

} // namespace wendlow
