#pragma once

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <sys/stat.h>

namespace wendlow::test {

// A home and a private runtime folder for runs of the built program, and the environment that
// points at them: no display, and none of the machine's XDG data folder, so nothing outside the
// scratch folder decides where the diary goes.
class ScratchHome {
  public:
    // `platform`: the Qt platform plugin the runs are told to use.
    explicit ScratchHome(const QString& platform) {
        QDir().mkpath(path(QStringLiteral("home")));
        QDir().mkpath(path(QStringLiteral("run")));
        chmod(QFile::encodeName(path(QStringLiteral("run"))).constData(), 0700);
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    QString path(const QString& relative) const { return root_.path(relative); }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

  private:
    TempDir root_;
};

} // namespace wendlow::test
