// The whole program meets stored files whose fields do not fit its layouts, as only foreign
// files have them: each is treated as damaged, with the message for its kind of file, and nothing
// ends the program.

#include "program_fixture.h"

#include <QLineEdit>
#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;

namespace {

const QDateTime kStart(QDate(2010, 2, 14), QTime(9, 5, 7));
const QString kSendMail = QStringLiteral("窗口_发送好友");

// A file of `layout` with the kind of field `number` changed to `kind`, under the layout's key,
// holding one record with a value in that field.
bool writeForeignFile(const QString& path, const TableLayout& layout, int number, FieldKind kind,
                      const FieldValue& value) {
    std::vector<FieldSpec> fields = layout.fields;
    fields[size_t(number) - 1].kind = kind;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
        !RecordStore::createWithPassword(path, fields, layout.fileKey)) {
        return false;
    }
    RecordStore store(nullptr);
    const bool ok = store.open(path, layout.alias, layout.fileKey) && store.addBlankRecord() &&
                    store.write(fields[size_t(number) - 1].name, value);
    return store.close(layout.alias) && ok;
}

} // namespace

class TestFileVersions : public QObject {
    Q_OBJECT

  private slots:
    void foreignFieldKindsAreDamagedFiles();
};

void TestFileVersions::foreignFieldKindsAreDamagedFiles() {
    ProgramFixture fx;
    fx.clock.set(kStart);
    const QString registry = fx.path(QStringLiteral("DATEINI/Inf.edb"));
    const QString book = fx.path(QStringLiteral("开心假期/Diary.edb"));
    const QString mail = fx.path(QStringLiteral("DATEINI/em.edb"));
    QVERIFY(writeForeignFile(registry, registryTable(), int(BookField::Days), FieldKind::FixedText,
                             FieldValue::ofText(gbk("七天"))));
    QVERIFY(writeForeignFile(book, entryTable(), int(EntryField::Title), FieldKind::Integer,
                             FieldValue::ofInteger(42)));
    QVERIFY(writeForeignFile(mail, mailAccountTable(), int(AccountField::Account),
                             FieldKind::Double, FieldValue::ofReal(1.5)));
    const QByteArray registryBytes = readFile(registry);
    const QByteArray bookBytes = readFile(book);
    const QByteArray mailBytes = readFile(mail);

    QVERIFY(fx.start({.welcomeHidden = true}));

    // The registry is kept aside under a name of its own and made anew, with one message.
    const QString keptRegistry = registry + QStringLiteral(".damaged-20100214-090507");
    QCOMPARE(readFile(keptRegistry), registryBytes);
    QCOMPARE(BookRegistry(fx.context()).readBook(0), std::optional(defaultBook()));
    QVERIFY(!fx.boxes.shown.empty());
    QVERIFY2(fx.boxes.shown[0].contains(fromUnicode(QDir::toNativeSeparators(keptRegistry))),
             toUnicode(fx.boxes.shown[0]).toUtf8());

    // The current book's file is reported once, copied aside and left as it is.
    QTRY_COMPARE(fx.boxes.shown.size(), size_t(2));
    const QString keptBook = book + QStringLiteral(".damaged-20100214-090507");
    QVERIFY2(fx.boxes.shown[1].contains(fromUnicode(QDir::toNativeSeparators(book))) &&
                 fx.boxes.shown[1].contains(fromUnicode(QDir::toNativeSeparators(keptBook))),
             toUnicode(fx.boxes.shown[1]).toUtf8());
    QCOMPARE(readFile(keptBook), bookBytes);
    QCOMPARE(fx.state().entryCountText(), Text("0"));

    // The mail window says the account file does not open, and offers no account.
    const ModalVisit visit = visitModal(
        kSendMail, [&] { fx.main().toolbarClicked(8); },
        [](QWidget* window) {
            QVERIFY(window->findChild<QLineEdit*>(QStringLiteral("编辑框2"))->text().isEmpty());
        });
    QVERIFY(visit.shown);
    QCOMPARE(fx.boxes.shown.size(), size_t(3));
    QCOMPARE(fx.boxes.shown[2], gbk("记住邮箱账号的文件打不开，这次的账号不会被记住。"));

    QCOMPARE(readFile(book), bookBytes);
    QCOMPARE(readFile(mail), mailBytes);
    QVERIFY(fx.main().isVisible());
    QVERIFY(fx.fatal.calls.empty());
}

QTEST_MAIN(TestFileVersions)
#include "tst_file_versions.moc"
