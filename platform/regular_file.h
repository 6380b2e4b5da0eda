#pragma once

#include <QByteArray>
#include <QString>

namespace wendlow {

// Why a file was or was not read.
enum class FileRead {
    Read,
    Missing,  // nothing at that path
    NotAFile, // a folder, a pipe, a device, a socket, or a link where links are refused
    TooLarge, // more bytes than the reader allows
    Failed,   // there, but it could not be opened or read (no access, an I/O error)
};

struct FileContents {
    FileRead status = FileRead::Missing;
    QByteArray bytes; // the whole file when status is Read, else empty

    bool read() const { return status == FileRead::Read; }
    // Missing, or something no program of ours would have written there: readers treat it
    // as absent, and it may be replaced. A Failed file is there and may be ours.
    bool absentOrForeign() const { return status != FileRead::Read && status != FileRead::Failed; }
};

// Files of the data folder are ours: a link there was put there by someone else. A file the
// user chose (an import) may be reached through a link.
enum class Links { Refuse, Follow };

// Reads a whole plain file of at most `maxBytes` bytes. Nothing here can block or exhaust the
// program: a pipe, a device or a socket is never read (nor, for a pipe, waited on), and a file
// is never read past `maxBytes + 1` bytes, whatever size it claims or grows to.
FileContents readRegularFile(const QString& path, qsizetype maxBytes, Links links = Links::Refuse);

} // namespace wendlow
