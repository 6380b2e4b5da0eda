#pragma once

#include <QByteArray>
#include <QString>

namespace wendlow {

struct TerminalLine {
    enum class Outcome {
        Typed,      // `text` holds the line, without its Enter
        NoTerminal, // there is no terminal to ask
        GaveUp,     // Ctrl+C or Ctrl+D, or the terminal went away
    };
    Outcome outcome = Outcome::NoTerminal;
    QByteArray text; // in the terminal's encoding
};

// Shows `prompt` on the user's terminal and reads one line there with echo off (Backspace and
// Ctrl+U edit it, Enter ends it). Only a real terminal is asked: when the standard input is not
// one, or /dev/tty cannot be opened, nothing is read. The terminal is left as it was found.
TerminalLine readPasswordFromTerminal(const QString& prompt);

// The same on a terminal already open as `fd`.
TerminalLine readPasswordFrom(int fd, const QString& prompt);

} // namespace wendlow
