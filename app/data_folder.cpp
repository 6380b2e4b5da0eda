#include "data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wendlow {

namespace {

QString userHome() {
    QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty()) {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        return QFile::decodeName(entry->pw_dir);
    }
    return QDir::rootPath();
}

bool sameFolder(const QString& a, const QString& b) {
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    const QString canonicalB = QFileInfo(b).canonicalFilePath();
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty()) {
        return canonicalA == canonicalB;
    }
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

// Group and other rights off; the user's own rights stay as they are. Only plain files and
// folders: a link is left alone, and so is whatever it points to.
void tighten(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (lstat(name.constData(), &info) != 0) {
        return;
    }
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        return;
    }
    if ((info.st_mode & 077) != 0) {
        // A file of another user cannot be changed; it is left as it is.
        chmod(name.constData(), info.st_mode & 07700);
    }
}

void tightenTree(const QString& root) {
    const QFileInfo rootInfo(root);
    if (rootInfo.isSymLink() || !rootInfo.exists()) {
        return;
    }
    tighten(root);
    if (!rootInfo.isDir()) {
        return;
    }
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        tighten(it.next());
    }
}

} // namespace

FolderPlaces placesOfThisRun(const QString& requested) {
    return {requested, QDir::currentPath(), QCoreApplication::applicationDirPath(),
            qEnvironmentVariable("XDG_DATA_HOME"), userHome()};
}

DataFolder chooseDataFolder(const FolderPlaces& places) {
    DataFolder folder;
    if (!places.requested.isEmpty()) {
        folder.path = QDir::cleanPath(QDir(places.workingDir).absoluteFilePath(places.requested));
    } else if (QFileInfo(places.programDir + QStringLiteral("/DATEINI")).isDir()) {
        folder.path = QDir::cleanPath(places.programDir);
    } else {
        // A relative $XDG_DATA_HOME is invalid and is ignored.
        const QString base = QDir::isAbsolutePath(places.xdgDataHome)
                                 ? places.xdgDataHome
                                 : places.home + QStringLiteral("/.local/share");
        folder.path = QDir::cleanPath(base + QStringLiteral("/wendlow"));
    }
    folder.besideProgram = sameFolder(folder.path, places.programDir);
    return folder;
}

bool makeDataFolder(const QString& path) {
    QDir().mkpath(path);
    return QFileInfo(path).isDir();
}

QString lockFilePath(const QString& folderPath) {
    return QDir(folderPath).filePath(QStringLiteral("wendlow.lock"));
}

void makeDiaryPrivate(const DataFolder& folder) {
    // A data folder given as a link: the folder it names is the one to make private, not the
    // link (whose own mode means nothing). Links inside it are still left alone.
    const QString real = QFileInfo(folder.path).canonicalFilePath();
    const QString path = real.isEmpty() ? folder.path : real;
    if (!folder.besideProgram) {
        tighten(path);
    }
    const QDir dir(path);
    tightenTree(dir.filePath(QStringLiteral("DATEINI")));
    tighten(lockFilePath(path));
    const QFileInfoList books = dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& book : books) {
        if (!book.isSymLink() &&
            QFileInfo(book.filePath() + QStringLiteral("/Diary.edb")).isFile()) {
            tightenTree(book.filePath());
        }
    }
}

} // namespace wendlow
