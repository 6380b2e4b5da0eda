#pragma once

#include "test_support.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

namespace wendlow::test {

// The desktop's trash of this test: $XDG_DATA_HOME, and $HOME (whose disk decides which trash
// is used), point at a temporary folder beside the test's other temporary folders while the
// object lives, so nothing goes into the user's own trash.
class OwnTrash {
  public:
    OwnTrash()
        : oldHome_(qgetenv("HOME")), oldDataHome_(qgetenv("XDG_DATA_HOME")),
          hadDataHome_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
        QDir().mkpath(dir_.path(QStringLiteral("home")));
        QDir().mkpath(dir_.path(QStringLiteral("data")));
        qputenv("HOME", QFile::encodeName(dir_.path(QStringLiteral("home"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path(QStringLiteral("data"))));
    }
    ~OwnTrash() {
        qputenv("HOME", oldHome_);
        if (hadDataHome_) {
            qputenv("XDG_DATA_HOME", oldDataHome_);
        } else {
            qunsetenv("XDG_DATA_HOME");
        }
    }
    OwnTrash(const OwnTrash&) = delete;
    OwnTrash& operator=(const OwnTrash&) = delete;

    // Where trashed files and folders are, by name.
    QString files(const QString& name = {}) const {
        const QString folder = dir_.path(QStringLiteral("data/Trash/files"));
        return name.isEmpty() ? folder : folder + QLatin1Char('/') + name;
    }
    // The note the trash keeps of where one came from.
    QString note(const QString& name) const {
        return dir_.path(QStringLiteral("data/Trash/info/") + name + QStringLiteral(".trashinfo"));
    }
    // A plain file where the trash would be made: nothing can go into it.
    bool breakTrash() const {
        return writeFile(dir_.path(QStringLiteral("data/Trash")), "not a folder");
    }
    // Everything in the trash, relative to it.
    QStringList contents() const { return treeOf(dir_.path(QStringLiteral("data"))); }

  private:
    TempDir dir_;
    QByteArray oldHome_;
    QByteArray oldDataHome_;
    bool hadDataHome_;
};

} // namespace wendlow::test
