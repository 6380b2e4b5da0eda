// Passwords in a real GNOME Keyring, started by the test on a private session bus; before it is
// started, the same bus has no Secret Service at all.

#include "keyring.h"
#include "private_keyring.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace wendlow;
using wendlow::test::PrivateKeyring;

Q_DECLARE_METATYPE(wendlow::Keyring::Outcome)

namespace {

const QString kMail = QStringLiteral("mail");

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
    bool startKeyring() { return keyring_.startKeyring(); }

    PrivateKeyring keyring_;
    QString home_;
};

void TestKeyring::initTestCase() {
    QVERIFY(keyring_.startBus());
    home_ = keyring_.home();
}

void TestKeyring::cleanupTestCase() {}

// Without a Secret Service nothing is kept, and the caller is told so (the program then keeps
// the password in its own file).
void TestKeyring::noSecretServiceAnswers() {
    Keyring keyring(home_);
    QCOMPARE(keyring.store(kMail, QStringLiteral("a@example.com"), QStringLiteral("pw")),
             Keyring::Outcome::Unavailable);
    QCOMPARE(keyring.lookup(kMail, QStringLiteral("a@example.com")).outcome,
             Keyring::Outcome::Unavailable);
    QCOMPARE(keyring.remove(kMail, QStringLiteral("a@example.com")), Keyring::Outcome::Unavailable);
}

void TestKeyring::keepsReplacesAndRemoves() {
    QVERIFY(startKeyring());
    Keyring keyring(home_);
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
    Keyring mine(home_ + QStringLiteral("/diary"));
    Keyring sisters(home_ + QStringLiteral("/sisters-diary"));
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
    Keyring keyring(home_, *missing);
    QCOMPARE(keyring.store(kMail, QStringLiteral("a"), QStringLiteral("b")),
             Keyring::Outcome::Unavailable);
    QCOMPARE(keyring.lookup(kMail, QStringLiteral("a")).outcome, Keyring::Outcome::Unavailable);
}

QTEST_GUILESS_MAIN(TestKeyring)
#include "tst_keyring.moc"
