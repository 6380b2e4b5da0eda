#include "single_instance.h"

#include "data_folder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace wendlow {

namespace {

// How long a later copy keeps trying to reach the running one, which may be starting itself.
constexpr int kReachMs = 3000;

} // namespace

SingleInstance::SingleInstance(const QString& folderPath) : folderPath_(folderPath) {
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::answer);
}

SingleInstance::~SingleInstance() {
    server_.close();
    if (lockFd_ >= 0) {
        // Closing releases the lock; the file stays, so that no later copy can lock a new file
        // while another still holds the old one.
        ::close(lockFd_);
    }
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
    const int fd = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return Claim::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK) {
            // A file system without locks: run without the guard rather than not at all.
            listen();
            return Claim::Ours;
        }
        // Another copy holds it: ask it to come to the front. A connection is the whole
        // request; it answers by closing it.
        QLocalSocket socket;
        const QString name = socketPath(folderPath_);
        const QDeadlineTimer deadline(kReachMs);
        while (!deadline.hasExpired()) {
            socket.connectToServer(name);
            if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
                socket.waitForDisconnected(static_cast<int>(deadline.remainingTime()));
                break;
            }
            QThread::msleep(50);
        }
        return Claim::Elsewhere;
    }
    lockFd_ = fd;
    // Whose lock it is, for whoever looks.
    const QByteArray pid = QByteArray::number(static_cast<qint64>(getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, pid.constData(), pid.size());
    }
    listen();
    return Claim::Ours;
}

void SingleInstance::listen() {
    const QString name = socketPath(folderPath_);
    // A socket left by a crashed copy; no running copy owns it, since this one holds the lock.
    QLocalServer::removeServer(name);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    // Without the socket the program still works; later copies then end without a raise.
    server_.listen(name);
}

void SingleInstance::answer() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        socket->disconnectFromServer();
        socket->deleteLater();
        emit showRequested();
    }
}

} // namespace wendlow
