#include "file_descriptor.h"

#include <QTest>

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace wendlow;

namespace {

bool isOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

// Both ends of a pipe, each closed when it goes.
struct Pipe {
    Pipe() {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            read = OwnedFd(ends[0]);
            write = OwnedFd(ends[1]);
        }
    }
    OwnedFd read;
    OwnedFd write;
};

// Everything that comes out of `fd` until its write end is closed.
QByteArray readToEnd(int fd) {
    QByteArray all;
    char chunk[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0) {
        all.append(chunk, n);
    }
    return all;
}

} // namespace

class TestFileDescriptor : public QObject {
    Q_OBJECT

  private slots:
    void closesWhatItOwns();
    void writeAllWritesEverything_data();
    void writeAllWritesEverything();
    void writeAllReportsAFailure();
};

void TestFileDescriptor::closesWhatItOwns() {
    Pipe pipe;
    QVERIFY(pipe.read.valid() && pipe.write.valid());
    const int readEnd = pipe.read.get();
    const int writeEnd = pipe.write.get();
    {
        // Moved out and back: still open, owned once.
        OwnedFd moved(std::move(pipe.read));
        QVERIFY(!pipe.read.valid());
        pipe.read = std::move(moved);
    }
    QVERIFY(isOpen(readEnd));

    // Assigning over an open descriptor closes it.
    pipe.write = OwnedFd();
    QVERIFY(!isOpen(writeEnd));

    // Released, it is left open for whoever took it.
    const int taken = pipe.read.release();
    QCOMPARE(taken, readEnd);
    QVERIFY(isOpen(readEnd));
    OwnedFd again(taken);
    QVERIFY(again.close());
    QVERIFY(!isOpen(readEnd));
    QVERIFY(!again.valid());
    QVERIFY(!again.close());
}

void TestFileDescriptor::writeAllWritesEverything_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("a line") << QByteArray("1234\n");
    // Far beyond what a pipe holds, so the write is taken in parts as the reader drains it.
    QByteArray large(qsizetype{1024} * 1024, '\0');
    for (qsizetype i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>(i * 7 % 251);
    }
    QTest::newRow("more than a pipe holds") << large;
}

void TestFileDescriptor::writeAllWritesEverything() {
    QFETCH(QByteArray, bytes);
    Pipe pipe;
    QByteArray received;
    std::thread reader([&] { received = readToEnd(pipe.read.get()); });
    const bool written = writeAll(pipe.write.get(), bytes);
    pipe.write.close();
    reader.join();
    QVERIFY(written);
    QCOMPARE(received, bytes);
}

// A pipe nobody reads any more refuses the write (EPIPE): false, not an endless retry.
void TestFileDescriptor::writeAllReportsAFailure() {
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    Pipe pipe;
    pipe.read.close();
    QVERIFY(!writeAll(pipe.write.get(), QByteArray("lost")));
    QVERIFY(!writeAll(-1, QByteArray("nowhere")));
    std::signal(SIGPIPE, previous);
}

QTEST_GUILESS_MAIN(TestFileDescriptor)
#include "tst_file_descriptor.moc"
