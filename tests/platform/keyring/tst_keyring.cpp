// Passwords in a real GNOME Keyring, started by the test on a private session bus; before it is
// started, the same bus has no Secret Service at all.

#include "keyring.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace wendlow;

Q_DECLARE_METATYPE(wendlow::Keyring::Outcome)

namespace {

constexpr int kPatience = 20000;
const QString kMail = QStringLiteral("mail");

// A session bus that offers no services of the system's: nothing is started on demand, so a
// Secret Service answers only once the test starts one.
// (moc reads this file too, and loses its way in raw strings with quotes inside.)
const char* const kBusConfig =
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
    "</busconfig>\n";

} // namespace

class TestKeyring : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();

    void noSecretServiceAnswers();
    void keepsReplacesAndRemoves();
    void passwordsOfOtherDiariesAndAccountsStayApart();
    void withoutLibsecret();

  private:
    bool startKeyring();

    QTemporaryDir home_;
    QProcess bus_;
    QProcess keyring_;
};

void TestKeyring::initTestCase() {
    QVERIFY(home_.isValid());
    const QString config = home_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QString::fromLatin1(kBusConfig).arg(home_.path()).toUtf8());
    file.close();
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                QStringLiteral("--config-file=") + config});
    QVERIFY2(bus_.waitForStarted(kPatience), "dbus-daemon (Debian package dbus) is needed");
    QByteArray address;
    while (!address.endsWith('\n')) {
        QVERIFY(bus_.waitForReadyRead(kPatience));
        address += bus_.readAllStandardOutput();
    }
    // libsecret connects to the bus named here at its first call, and stays with it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.trimmed());
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_DATA_HOME", home_.filePath(QStringLiteral("data")).toUtf8());
    QVERIFY(QDir(home_.path()).mkpath(QStringLiteral("run")));
    QFile::setPermissions(home_.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", home_.filePath(QStringLiteral("run")).toUtf8());
}

void TestKeyring::cleanupTestCase() {
    for (QProcess* process : {&keyring_, &bus_}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(kPatience);
        }
    }
}

// Starts GNOME Keyring with an unlocked login keyring, once, and waits until it answers.
bool TestKeyring::startKeyring() {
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
            return probe.lookup(kMail, QStringLiteral("probe")).outcome !=
                   Keyring::Outcome::Unavailable;
        },
        kPatience);
}

// Without a Secret Service nothing is kept, and the caller is told so (the program then keeps
// the password in its own file).
void TestKeyring::noSecretServiceAnswers() {
    Keyring keyring(home_.path());
    QCOMPARE(keyring.store(kMail, QStringLiteral("a@example.com"), QStringLiteral("pw")),
             Keyring::Outcome::Unavailable);
    QCOMPARE(keyring.lookup(kMail, QStringLiteral("a@example.com")).outcome,
             Keyring::Outcome::Unavailable);
    QCOMPARE(keyring.remove(kMail, QStringLiteral("a@example.com")), Keyring::Outcome::Unavailable);
}

void TestKeyring::keepsReplacesAndRemoves() {
    QVERIFY(startKeyring());
    Keyring keyring(home_.path());
    const QString account = QStringLiteral("xiaoming.zhang2015@example.com");
    QCOMPARE(keyring.lookup(kMail, account).outcome, Keyring::Outcome::NotFound);

    const QString first = QStringLiteral("abcdEFGHijklMNOPqrstUVWXyz0123");
    QCOMPARE(keyring.store(kMail, account, first), Keyring::Outcome::Done);
    Keyring::Found found = keyring.lookup(kMail, account);
    QCOMPARE(found.outcome, Keyring::Outcome::Done);
    QCOMPARE(found.password, first);

    // A changed password takes the old one's place.
    const QString second = QStringLiteral("授权码 with 空格");
    QCOMPARE(keyring.store(kMail, account, second), Keyring::Outcome::Done);
    QCOMPARE(keyring.lookup(kMail, account).password, second);

    QCOMPARE(keyring.remove(kMail, account), Keyring::Outcome::Done);
    QCOMPARE(keyring.lookup(kMail, account).outcome, Keyring::Outcome::NotFound);
    QCOMPARE(keyring.remove(kMail, account), Keyring::Outcome::NotFound);
}

void TestKeyring::passwordsOfOtherDiariesAndAccountsStayApart() {
    QVERIFY(startKeyring());
    Keyring mine(home_.filePath(QStringLiteral("diary")));
    Keyring sisters(home_.filePath(QStringLiteral("sisters-diary")));
    const QString a = QStringLiteral("a@example.com");
    const QString b = QStringLiteral("b@example.com");
    QCOMPARE(mine.store(kMail, a, QStringLiteral("mine-a")), Keyring::Outcome::Done);
    QCOMPARE(mine.store(kMail, b, QStringLiteral("mine-b")), Keyring::Outcome::Done);
    QCOMPARE(sisters.store(kMail, a, QStringLiteral("sisters-a")), Keyring::Outcome::Done);

    QCOMPARE(mine.lookup(kMail, a).password, QStringLiteral("mine-a"));
    QCOMPARE(mine.lookup(kMail, b).password, QStringLiteral("mine-b"));
    QCOMPARE(sisters.lookup(kMail, a).password, QStringLiteral("sisters-a"));
    QCOMPARE(sisters.lookup(kMail, b).outcome, Keyring::Outcome::NotFound);
    QCOMPARE(mine.lookup(QStringLiteral("other"), a).outcome, Keyring::Outcome::NotFound);
}

void TestKeyring::withoutLibsecret() {
    const std::shared_ptr<keyring::SecretLibrary> missing =
        keyring::openSecretLibrary("libwendlow-no-such-library.so.0");
    Keyring keyring(home_.path(), *missing);
    QCOMPARE(keyring.store(kMail, QStringLiteral("a"), QStringLiteral("b")),
             Keyring::Outcome::Unavailable);
    QCOMPARE(keyring.lookup(kMail, QStringLiteral("a")).outcome, Keyring::Outcome::Unavailable);
}

QTEST_GUILESS_MAIN(TestKeyring)
#include "tst_keyring.moc"
