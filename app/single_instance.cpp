#include "single_instance.h"

#include "data_folder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace wendlow {

namespace {

// How long a later copy keeps trying to reach the running one, which may be starting itself.
constexpr int kReachMs = 3000;

// The address of a socket file; false when the path is too long for one.
bool addressOf(const QByteArray& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

// Connects to the running copy and waits until it has taken the request (it closes the
// connection then), or until the deadline.
void askToShow(const QByteArray& path) {
    sockaddr_un address{};
    if (!addressOf(path, address)) {
        return;
    }
    const QDeadlineTimer deadline(kReachMs);
    while (!deadline.hasExpired()) {
        const OwnedFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!socket.valid()) {
            return;
        }
        if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) ==
            0) {
            pollfd answer{socket.get(), POLLIN, 0};
            char byte = 0;
            while (::poll(&answer, 1, static_cast<int>(deadline.remainingTime())) > 0 &&
                   ::read(socket.get(), &byte, 1) > 0) {
            }
            return;
        }
        // Not listening yet: the running copy is still starting.
        ::usleep(50 * 1000);
    }
}

} // namespace

SingleInstance::SingleInstance(const QString& folderPath) : folderPath_(folderPath) {}

SingleInstance::~SingleInstance() {
    notifier_.reset();
    if (server_.valid()) {
        ::unlink(serverPath_.constData());
    }
    // The lock is released as its descriptor closes; the file stays, so that no later copy
    // can lock a new file while another still holds the old one.
}

QString SingleInstance::socketPath(const QString& folderPath) {
    QString canonical = QFileInfo(folderPath).canonicalFilePath();
    if (canonical.isEmpty()) {
        canonical = QDir::cleanPath(QDir(folderPath).absolutePath());
    }
    const QByteArray hash =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        runtime = QDir::tempPath();
    }
    return runtime + QStringLiteral("/wendlow-") + QString::number(getuid()) + QLatin1Char('-') +
           QString::fromLatin1(hash);
}

SingleInstance::Claim SingleInstance::claim() {
    const QByteArray lockName = QFile::encodeName(lockFilePath(folderPath_));
    OwnedFd lock(::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock.valid()) {
        return Claim::Failed;
    }
    const QByteArray socket = QFile::encodeName(socketPath(folderPath_));
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            askToShow(socket);
            return Claim::Elsewhere;
        }
        // A file system without locks: run without the guard rather than not at all.
        return Claim::Ours;
    }
    // Whose lock it is, for whoever looks.
    const QByteArray pid = QByteArray::number(static_cast<qint64>(getpid())) + '\n';
    if (::ftruncate(lock.get(), 0) == 0) {
        writeAll(lock.get(), pid);
    }
    lock_ = std::move(lock);
    listen(socket);
    return Claim::Ours;
}

void SingleInstance::listen(const QByteArray& path) {
    sockaddr_un address{};
    if (!addressOf(path, address)) {
        return;
    }
    OwnedFd server(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!server.valid()) {
        return;
    }
    // A socket left by a crashed copy; no running copy owns it, since this one holds the lock.
    ::unlink(path.constData());
    // Without the socket the program still works; later copies then end without a raise.
    if (::bind(server.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        return;
    }
    // Only the user may connect, whatever the folder it lies in allows.
    ::chmod(path.constData(), 0600);
    if (::listen(server.get(), 8) != 0) {
        ::unlink(path.constData());
        return;
    }
    server_ = std::move(server);
    serverPath_ = path;
    notifier_ = std::make_unique<QSocketNotifier>(server_.get(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &SingleInstance::answer);
}

void SingleInstance::answer() {
    // A connection is the whole request; closing it tells the later copy it was heard.
    bool asked = false;
    while (true) {
        const OwnedFd connection(::accept4(server_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection.valid()) {
            break;
        }
        asked = true;
    }
    if (asked) {
        emit showRequested();
    }
}

} // namespace wendlow
