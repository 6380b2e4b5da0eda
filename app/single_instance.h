#pragma once

#include "file_descriptor.h"

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

namespace wendlow {

// One running copy of the program per data folder. The first copy holds a lock on a file in
// the folder and listens on a local socket named after the folder; a later copy finds the lock
// taken, asks the running copy to come to the front and ends. The lock is the kernel's own
// (flock), so it goes with the process that held it: a copy that crashed blocks nothing.
class SingleInstance final : public QObject {
    Q_OBJECT
  public:
    enum class Claim {
        Ours,      // this copy runs the folder
        Elsewhere, // another copy runs it and has been asked to come to the front
        Failed,    // the lock file cannot be made: the folder cannot be written
    };

    explicit SingleInstance(const QString& folderPath);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Claim claim();

    // The local socket's path for a folder: in the user's runtime folder, named after the
    // folder's canonical path, so that every spelling of one folder meets the same copy.
    static QString socketPath(const QString& folderPath);

  signals:
    // A later copy asked this one to show itself.
    void showRequested();

  private:
    void listen(const QByteArray& path);
    void answer();

    QString folderPath_;
    OwnedFd lock_;
    OwnedFd server_;
    QByteArray serverPath_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace wendlow
