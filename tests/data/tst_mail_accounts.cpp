#include "mail_accounts.h"

#include "mail_records.h"
#include "program_dir.h"
#include "table_files.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;

Q_DECLARE_METATYPE(wendlow::MailAccount)
Q_DECLARE_METATYPE(std::vector<wendlow::MailAccount>)

namespace {

QString mailFile(const ProgramDir& dir) {
    return dir.path(QStringLiteral("DATEINI/em.edb"));
}

// A mail account file as version 1 wrote it: two fields of 20 bytes, one record appended at every
// close of the send window.
bool writeVersion1File(const QString& path, const std::vector<MailAccount>& records) {
    const TableLayout& layout = mailAccountTable();
    const std::vector<FieldSpec> fields(layout.fields.begin(), layout.fields.begin() + 2);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
        !RecordStore::createWithPassword(path, fields, layout.fileKey)) {
        return false;
    }
    RecordStore store(nullptr);
    bool ok = store.open(path, layout.alias, layout.fileKey);
    for (const MailAccount& record : records) {
        ok = ok && store.addBlankRecord() &&
             store.write(fields[0].name, FieldValue::ofText(record.account)) &&
             store.write(fields[1].name, FieldValue::ofText(record.password));
    }
    return store.close(layout.alias) && ok;
}

// The texts of the first two fields of every record, which version 1 reads.
std::vector<MailAccount> cutFields(const QString& path) {
    TableSession<AccountField> table(nullptr, path);
    std::vector<MailAccount> out;
    for (int i = table.count(); i > 0; --i, table.next()) {
        out.push_back(
            {table.readText(AccountField::Account), table.readText(AccountField::Password)});
    }
    return out;
}

} // namespace

class TestMailAccounts : public QObject {
    Q_OBJECT

  private slots:
    void firstLoadCreatesAnEmptyFile();
    void storeReplacesTheAccount();
    void textsAreKeptWhole_data();
    void textsAreKeptWhole();
    void version1FileOffersItsLastAccount_data();
    void version1FileOffersItsLastAccount();
    void withoutSettingsFolderNothingIsCreated();
    void storeBeforeTheFileExistsStoresNothing();
};

void TestMailAccounts::firstLoadCreatesAnEmptyFile() {
    ProgramDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("DATEINI")));
    MailAccounts accounts(dir.context());

    const std::optional<MailAccount> loaded = accounts.loadMailAccount();
    QVERIFY(loaded.has_value());
    QCOMPARE(*loaded, MailAccount{});
    QVERIFY(QFileInfo(mailFile(dir)).isFile());
    // Loading again neither adds a record nor fails on the file it made.
    QCOMPARE(accounts.loadMailAccount(), std::optional<MailAccount>(MailAccount{}));
    QVERIFY(hasLayoutAndKey(mailFile(dir), mailAccountTable()));
    QVERIFY(storedMailRecords(mailFile(dir)).empty());
    QVERIFY(dir.fatal.calls.empty());
}

// Each store leaves exactly the one account it stored, the password changed or not.
void TestMailAccounts::storeReplacesTheAccount() {
    ProgramDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("DATEINI")));
    MailAccounts accounts(dir.context());
    QVERIFY(accounts.loadMailAccount().has_value());

    const std::vector<MailAccount> stored = {
        {Text("xiaoming@qq.com"), Text("old-code"), Text("friend@163.com"), Text("smtp.qq.com")},
        {Text("xiaoming@qq.com"), Text("new-code"), Text("friend@163.com"), Text("smtp.qq.com")},
        {gbk("小红"), gbk("密码二"), Text("other@126.com"), Text("mail.example.org:587")},
        {Text("third"), Text("pw"), Text(), Text()},
    };
    for (const MailAccount& account : stored) {
        QVERIFY(accounts.storeMailAccount(account));
        QCOMPARE(accounts.loadMailAccount(), std::optional(account));
        QCOMPARE(storedMailRecords(mailFile(dir)), std::vector{account});
    }
    QVERIFY(dir.fatal.calls.empty());
}

void TestMailAccounts::textsAreKeptWhole_data() {
    QTest::addColumn<MailAccount>("account");

    QTest::newRow("account of 33 bytes, password of 30") << MailAccount{
        Text("xiaoming.zhang2015.ab@example.com"), Text("abcdefghij0123456789ABCDEFGHIJ"),
        Text("friend@example.com"), Text("smtp.example.com")};
    // 5 + 2 * 10 bytes: a cut at 20 would leave the lead byte of the eighth character.
    QTest::newRow("Chinese past 20 bytes") << MailAccount{
        Text("abcde") + gbk("一二三四五六七八九十"), gbk("十个字的邮箱密码文字再长"),
        gbk("朋友的邮箱地址写得很长很长@例子.中国"), gbk("邮件服务器.例子.中国:587")};
    QTest::newRow("exactly 20 bytes")
        << MailAccount{gbk("十个字的邮箱用户名字"), gbk("十个字的邮箱密码文字"), Text(), Text()};
}

// The whole texts come back; the first two fields hold them cut to 20 bytes for version 1.
void TestMailAccounts::textsAreKeptWhole() {
    QFETCH(MailAccount, account);
    ProgramDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("DATEINI")));
    MailAccounts accounts(dir.context());
    QVERIFY(accounts.loadMailAccount().has_value());
    QVERIFY(accounts.storeMailAccount(account));

    QCOMPARE(accounts.loadMailAccount(), std::optional(account));
    const std::vector<MailAccount> cut{{account.account.left(20), account.password.left(20)}};
    QCOMPARE(cutFields(mailFile(dir)), cut);
}

void TestMailAccounts::version1FileOffersItsLastAccount_data() {
    QTest::addColumn<std::vector<MailAccount>>("records");
    QTest::addColumn<MailAccount>("offered");

    const MailAccount first{Text("first@qq.com"), Text("first-pw")};
    const MailAccount changed{Text("first@qq.com"), Text("changed-pw")};
    const MailAccount empty;
    QTest::newRow("one record") << std::vector{first} << first;
    QTest::newRow("the password changed later") << std::vector{first, changed} << changed;
    QTest::newRow("closed with empty boxes at the end")
        << std::vector{first, changed, empty, empty} << changed;
    QTest::newRow("only empty records") << std::vector{empty, empty} << empty;
    QTest::newRow("no record") << std::vector<MailAccount>{} << empty;
    // Version 1 kept only 20 bytes; those are what there is to offer.
    QTest::newRow("cut account") << std::vector{MailAccount{Text("xiaoming.zhang2015@example.com"),
                                                            Text("pw")}}
                                 << MailAccount{Text("xiaoming.zhang2015@e"), Text("pw")};
}

// A file that version 1 kept appending to offers the account typed last; the next store leaves
// one record in a file of the current version.
void TestMailAccounts::version1FileOffersItsLastAccount() {
    QFETCH(std::vector<MailAccount>, records);
    QFETCH(MailAccount, offered);
    ProgramDir dir;
    QVERIFY(writeVersion1File(mailFile(dir), records));
    MailAccounts accounts(dir.context());

    QCOMPARE(accounts.loadMailAccount(), std::optional(offered));
    // Brought up to version 2 as it opened, with every record as it was.
    std::vector<MailAccount> cut;
    cut.reserve(records.size());
    for (const MailAccount& record : records) {
        cut.push_back({record.account.left(20), record.password.left(20)});
    }
    QCOMPARE(cutFields(mailFile(dir)), cut);
    QCOMPARE(storedMailRecords(mailFile(dir)), std::vector<MailAccount>(records.size()));

    const MailAccount sent{Text("xiaoming.zhang2015@example.com"), Text("new-code"),
                           Text("friend@example.com"), Text("smtp.example.com")};
    QVERIFY(accounts.storeMailAccount(sent));
    QCOMPARE(accounts.loadMailAccount(), std::optional(sent));
    QCOMPARE(storedMailRecords(mailFile(dir)), std::vector{sent});
    QVERIFY(hasLayoutAndKey(mailFile(dir), mailAccountTable()));
    QVERIFY(dir.fatal.calls.empty());
}

void TestMailAccounts::withoutSettingsFolderNothingIsCreated() {
    ProgramDir dir;
    MailAccounts accounts(dir.context());
    const std::optional<MailAccount> loaded = accounts.loadMailAccount();
    QVERIFY(!loaded.has_value() || *loaded == MailAccount{});
    QVERIFY(!accounts.storeMailAccount({Text("a"), Text("b")}));
    QCOMPARE(treeOf(dir.path()), QStringList());
    QVERIFY(dir.fatal.calls.empty());
}

void TestMailAccounts::storeBeforeTheFileExistsStoresNothing() {
    // Only loading makes the file; a store without it has nowhere to go.
    ProgramDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("DATEINI")));
    MailAccounts accounts(dir.context());
    QVERIFY(!accounts.storeMailAccount({Text("a"), Text("b")}));
    QCOMPARE(treeOf(dir.path()), QStringList{QStringLiteral("DATEINI")});
}

QTEST_GUILESS_MAIN(TestMailAccounts)
#include "tst_mail_accounts.moc"
