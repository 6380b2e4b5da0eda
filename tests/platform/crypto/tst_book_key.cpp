// The lock's keys: a password or a recovery code opens the book's key, nothing else does, a
// damaged header is told apart, and sealed fields stay with their record and field.

#include "book_key.h"

#include <QTest>

using namespace wendlow;

Q_DECLARE_METATYPE(wendlow::UnlockOutcome)

namespace {

// Cheap enough for many derivations in a test; the program never goes below kMinimumCost.
constexpr KdfCost kTestCost{1, quint64{8} << 20};

QByteArray utf8(const char* text) {
    return QByteArray(text);
}

} // namespace

class TestBookKey : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void passwordOpensTheKey_data();
    void passwordOpensTheKey();
    void damagedHeaderIsToldFromAWrongPassword_data();
    void damagedHeaderIsToldFromAWrongPassword();
    void recoveryCodeOpensItToo();
    void recoveryCodeIsReadAsTyped_data();
    void recoveryCodeIsReadAsTyped();
    void newPasswordKeepsKeyAndRecovery();
    void sealedFieldsStayWhereTheyBelong();
    void calibrationNeverGoesBelowTheMinimum();
};

void TestBookKey::initTestCase() {
    QVERIFY(cryptoReady());
}

void TestBookKey::passwordOpensTheKey_data() {
    QTest::addColumn<QByteArray>("tried");
    QTest::addColumn<UnlockOutcome>("outcome");
    QTest::newRow("the password") << utf8("小明的密码123") << UnlockOutcome::Done;
    QTest::newRow("another") << utf8("小明的密码124") << UnlockOutcome::WrongSecret;
    QTest::newRow("empty") << QByteArray() << UnlockOutcome::WrongSecret;
    QTest::newRow("other case") << utf8("小明的密码123").toUpper() + "A"
                                << UnlockOutcome::WrongSecret;
}

void TestBookKey::passwordOpensTheKey() {
    QFETCH(QByteArray, tried);
    QFETCH(UnlockOutcome, outcome);
    const std::optional<BookKey> key = BookKey::create();
    QVERIFY(key);
    const LockHeader header = key->lock(utf8("小明的密码123"), kTestCost);
    const std::optional<LockHeader> stored = readStoredHeader(storedHeader(header));
    QVERIFY(stored);
    QCOMPARE(*stored, header);

    const UnlockedBook unlocked = BookKey::unlock(*stored, tried);
    QCOMPARE(unlocked.outcome, outcome);
    QCOMPARE(unlocked.key.has_value(), outcome == UnlockOutcome::Done);
    if (unlocked.key) {
        // The same key: what one seals the other opens.
        const QByteArray sealed = key->seal(utf8("今天下雪了"), 7, 5);
        QCOMPARE(unlocked.key->open(sealed, 7, 5), std::optional<QByteArray>(utf8("今天下雪了")));
    }
}

void TestBookKey::damagedHeaderIsToldFromAWrongPassword_data() {
    QTest::addColumn<int>("flipped"); // a byte of the stored header, counted from its start
    QTest::newRow("magic") << 0;
    QTest::newRow("passes") << 4;
    QTest::newRow("salt") << 25;
    QTest::newRow("wrapped key") << 60;
    QTest::newRow("checksum") << -1;
    QTest::newRow("cut short") << -2;
}

// A header that is not whole is damaged, whatever password is tried: no password is blamed for it.
void TestBookKey::damagedHeaderIsToldFromAWrongPassword() {
    QFETCH(int, flipped);
    const std::optional<BookKey> key = BookKey::create();
    QVERIFY(key);
    QByteArray stored = storedHeader(key->lock(utf8("pw"), kTestCost));
    if (flipped == -2) {
        stored.chop(1);
    } else {
        const qsizetype at = flipped >= 0 ? flipped : stored.size() - 1;
        stored[at] = static_cast<char>(stored[at] ^ 0x01);
    }
    QVERIFY(!readStoredHeader(stored));
    QVERIFY(!readStoredHeader(QByteArray()));
    QVERIFY(!readStoredHeader(QByteArray(200, 'x')));
}

void TestBookKey::recoveryCodeOpensItToo() {
    const std::optional<BookKey> key = BookKey::create();
    const std::optional<RecoveryCode> code = newRecoveryCode();
    QVERIFY(key && code);
    const LockHeader header = key->lock(utf8("pw"), kTestCost, &*code);

    const std::optional<RecoveryCode> typed = readRecoveryCode(recoveryCodeText(*code));
    QVERIFY(typed);
    UnlockedBook unlocked = BookKey::unlockWithRecovery(header, *typed);
    QCOMPARE(unlocked.outcome, UnlockOutcome::Done);
    QCOMPARE(unlocked.key->open(key->seal(utf8("x"), 1, 1), 1, 1),
             std::optional<QByteArray>(utf8("x")));

    const std::optional<RecoveryCode> other = newRecoveryCode();
    QCOMPARE(BookKey::unlockWithRecovery(header, *other).outcome, UnlockOutcome::WrongSecret);
    // A book locked without a code has nothing a code opens.
    const LockHeader without = key->lock(utf8("pw"), kTestCost);
    QCOMPARE(BookKey::unlockWithRecovery(without, *typed).outcome, UnlockOutcome::WrongSecret);
}

void TestBookKey::recoveryCodeIsReadAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("read"); // as shown again; empty: refused
    const QString code = QStringLiteral("00001 65535 12345 00000 54321 00256 40000 09999");
    QTest::newRow("as shown") << code << code;
    QTest::newRow("without blanks") << QString(code).remove(QLatin1Char(' ')) << code;
    QTest::newRow("dashes and more blanks")
        << QStringLiteral(" 00001-65535-12345-00000   54321-00256-40000-09999 ") << code;
    QTest::newRow("full-width digits")
        << QStringLiteral("００００１ 65535 12345 00000 54321 00256 40000 09999") << code;
    QTest::newRow("a group above 65535")
        << QStringLiteral("00001 65536 12345 00000 54321 00256 40000 09999") << QString();
    QTest::newRow("a digit missing")
        << QStringLiteral("0001 65535 12345 00000 54321 00256 40000 09999") << QString();
    QTest::newRow("a letter") << QStringLiteral("0000O 65535 12345 00000 54321 00256 40000 09999")
                              << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestBookKey::recoveryCodeIsReadAsTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, read);
    const std::optional<RecoveryCode> code = readRecoveryCode(typed);
    QCOMPARE(code.has_value(), !read.isEmpty());
    if (code) {
        QCOMPARE(recoveryCodeText(*code), read);
    }
}

// A changed password rewraps the same key: the entries stay readable, the old password opens
// nothing, and the parent's recovery code still works.
void TestBookKey::newPasswordKeepsKeyAndRecovery() {
    const std::optional<BookKey> key = BookKey::create();
    const std::optional<RecoveryCode> code = newRecoveryCode();
    QVERIFY(key && code);
    const LockHeader old = key->lock(utf8("old"), kTestCost, &*code);
    const LockHeader changed = key->relock(old, utf8("new"), kTestCost);
    QVERIFY(changed.salt != old.salt);
    QCOMPARE(BookKey::unlock(changed, utf8("old")).outcome, UnlockOutcome::WrongSecret);
    const UnlockedBook unlocked = BookKey::unlock(changed, utf8("new"));
    QCOMPARE(unlocked.outcome, UnlockOutcome::Done);
    const QByteArray sealed = key->seal(utf8("entry"), 3, 1);
    QCOMPARE(unlocked.key->open(sealed, 3, 1), std::optional<QByteArray>(utf8("entry")));
    QCOMPARE(BookKey::unlockWithRecovery(changed, *code).outcome, UnlockOutcome::Done);
}

void TestBookKey::sealedFieldsStayWhereTheyBelong() {
    const std::optional<BookKey> key = BookKey::create();
    const std::optional<BookKey> other = BookKey::create();
    QVERIFY(key && other);
    const QByteArray plain = utf8("堆了一个雪人");
    const QByteArray sealed = key->seal(plain, 42, 5);
    // A fresh nonce each time: the same text never seals the same way twice.
    QVERIFY(key->seal(plain, 42, 5) != sealed);
    QVERIFY(!sealed.contains(plain));
    QCOMPARE(key->open(sealed, 42, 5), std::optional<QByteArray>(plain));
    QVERIFY(!key->open(sealed, 43, 5));
    QVERIFY(!key->open(sealed, 42, 1));
    QVERIFY(!other->open(sealed, 42, 5));
    QByteArray tampered = sealed;
    tampered[30] = static_cast<char>(tampered[30] ^ 0x01);
    QVERIFY(!key->open(tampered, 42, 5));
    QVERIFY(!key->open(sealed.left(20), 42, 5));
    QCOMPARE(key->open(key->seal({}, 1, 1), 1, 1), std::optional<QByteArray>(QByteArray()));
}

void TestBookKey::calibrationNeverGoesBelowTheMinimum() {
    const KdfCost quick = calibrateCost(std::chrono::milliseconds(1));
    QCOMPARE(quick, kMinimumCost);
    const KdfCost usual = calibrateCost(std::chrono::milliseconds(500));
    QVERIFY(usual.passes >= kMinimumCost.passes);
    QCOMPARE(usual.memoryBytes, kMinimumCost.memoryBytes);
    qInfo("about 0.5 s here is %llu passes over %llu MiB", usual.passes, usual.memoryBytes >> 20);
}

QTEST_GUILESS_MAIN(TestBookKey)
#include "tst_book_key.moc"
