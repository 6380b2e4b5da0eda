// The mail password in a real GNOME Keyring on a private session bus: with it running, no file
// of the data folder holds the password; without it, the account file does, as before.

#include "mail_accounts.h"

#include "keyring.h"
#include "private_keyring.h"
#include "program_dir.h"

#include <QDirIterator>
#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;

namespace {

// The files of the folder whose bytes hold `secret`.
QStringList filesHolding(const QString& folder, const QByteArray& secret) {
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret)) {
            found << file.fileName();
        }
    }
    return found;
}

} // namespace

class TestMailKeyring : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(keyring_.startBus()); }
    void withoutAKeyringTheFileKeepsIt();
    void withAKeyringNoFileKeepsIt();

  private:
    PrivateKeyring keyring_;
};

void TestMailKeyring::withoutAKeyringTheFileKeepsIt() {
    ProgramDir dir;
    MailAccounts accounts(dir.context());
    // As the send window does: the file is made when the window first opens.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("DATEINI")));
    QVERIFY(accounts.loadMailAccount());
    const MailAccount sent{"xiaoming@example.com", "password-in-the-file", "friend@example.com",
                           "smtp.example.com"};
    QVERIFY(accounts.storeMailAccount(sent));
    QCOMPARE(accounts.loadMailAccount(), std::optional<MailAccount>(sent));
    QCOMPARE(filesHolding(dir.path(), sent.password).size(), 1);
}

void TestMailKeyring::withAKeyringNoFileKeepsIt() {
    QVERIFY(keyring_.startKeyring());
    ProgramDir dir;
    MailAccounts accounts(dir.context());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("DATEINI")));
    QVERIFY(accounts.loadMailAccount());
    // A password changed in the window replaces the kept one; another account takes the place
    // of the first, in the keyring too.
    const MailAccount first{"xiaoming.zhang2015@example.com", "abcdEFGHijklMNOPqrstUVWXyz0123",
                            "friend@example.com", "smtp.example.com:587"};
    MailAccount changed = first;
    changed.password = "a-new-authorisation-code";
    const MailAccount other{"xiaohong@example.com", "hong-password", "", "smtp.example.com"};
    for (const MailAccount& sent : {first, changed, other}) {
        QVERIFY(accounts.storeMailAccount(sent));
        QCOMPARE(accounts.loadMailAccount(), std::optional<MailAccount>(sent));
        QCOMPARE(filesHolding(dir.path(), sent.password), QStringList());
    }
    QCOMPARE(filesHolding(dir.path(), first.password), QStringList());
    Keyring keyring(dir.path());
    QCOMPARE(keyring.lookup(QStringLiteral("mail"), toUnicode(other.account)).password,
             toUnicode(other.password));
    QCOMPARE(keyring.lookup(QStringLiteral("mail"), toUnicode(first.account)).outcome,
             Keyring::Outcome::NotFound);
}

QTEST_GUILESS_MAIN(TestMailKeyring)
#include "tst_mail_keyring.moc"
