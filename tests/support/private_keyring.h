#pragma once

// A D-Bus session bus of the test's own, offering none of the system's services (nothing starts
// on demand), and on it, when asked, a real GNOME Keyring with an unlocked login keyring kept in
// a temporary home. The process's environment points at them, so libsecret finds them at its
// first call and stays with them.

#include "keyring.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace wendlow::test {

class PrivateKeyring {
  public:
    PrivateKeyring() = default;
    ~PrivateKeyring() {
        for (QProcess* process : {&keyring_, &bus_}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(kPatience);
            }
        }
    }
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    // Starts the bus; false (with a warning) when it does not come up.
    bool startBus() {
        if (!home_.isValid()) {
            return false;
        }
        const QString config = home_.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            return false;
        }
        file.write(busConfig().arg(home_.path()).toUtf8());
        file.close();
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                    QStringLiteral("--config-file=") + config});
        if (!bus_.waitForStarted(kPatience)) {
            qWarning("dbus-daemon (Debian package dbus) is needed");
            return false;
        }
        QByteArray address;
        while (!address.endsWith('\n')) {
            if (!bus_.waitForReadyRead(kPatience)) {
                return false;
            }
            address += bus_.readAllStandardOutput();
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.trimmed());
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_DATA_HOME", home_.filePath(QStringLiteral("data")).toUtf8());
        QDir(home_.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(home_.filePath(QStringLiteral("run")), QFileDevice::ReadOwner |
                                                                         QFileDevice::WriteOwner |
                                                                         QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", home_.filePath(QStringLiteral("run")).toUtf8());
        return true;
    }

    // Starts GNOME Keyring on the bus, once, and waits until it answers.
    bool startKeyring() {
        if (keyring_.state() == QProcess::Running) {
            return true;
        }
        keyring_.start(QStringLiteral("gnome-keyring-daemon"),
                       {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"),
                        QStringLiteral("--unlock")});
        if (!keyring_.waitForStarted(kPatience)) {
            qWarning("gnome-keyring-daemon (Debian package gnome-keyring) is needed");
            return false;
        }
        // The login keyring's password, on standard input.
        keyring_.write("test-login\n");
        keyring_.closeWriteChannel();
        Keyring probe(home_.path());
        return QTest::qWaitFor(
            [&] {
                return probe.lookup(QStringLiteral("probe"), QStringLiteral("probe")).outcome !=
                       Keyring::Outcome::Unavailable;
            },
            kPatience);
    }

    QString home() const { return home_.path(); }

  private:
    static constexpr int kPatience = 20000;

    // (moc may read the including file, and loses its way in raw strings with quotes inside.)
    static QString busConfig() {
        return QStringLiteral(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig>\n"
            "  <type>session</type>\n"
            "  <listen>unix:dir=%1</listen>\n"
            "  <auth>EXTERNAL</auth>\n"
            "  <policy context=\"default\">\n"
            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
            "    <allow eavesdrop=\"true\"/>\n"
            "    <allow own=\"*\"/>\n"
            "  </policy>\n"
            "</busconfig>\n");
    }

    QTemporaryDir home_;
    QProcess bus_;
    QProcess keyring_;
};

} // namespace wendlow::test
