// A run that cannot use its data folder says so, naming the folder, and opens no window.

#include "counting_sink.h"
#include "program_icon.h"
#include "program_run.h"
#include "test_support.h"
#include "toolkit_seams.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;
using namespace Qt::StringLiterals;

class TestProgramRun : public QObject {
    Q_OBJECT

  private slots:
    void unusableFolderIsNamed_data();
    void unusableFolderIsNamed();
    void iconIsBuiltIn();
    void idsOnlyWhenTestsAskForThem_data();
    void idsOnlyWhenTestsAskForThem();
};

void TestProgramRun::unusableFolderIsNamed_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("blocker");
    // Running as root, a folder without write rights would still be written; these cannot be.
    QTest::newRow("a file where a parent folder should be") << u"file/diary"_s << u"file"_s;
    QTest::newRow("the folder is a file") << u"diary"_s << u"diary"_s;
    QTest::newRow("the lock cannot be made") << u"diary"_s << u"diary/wendlow.lock/x"_s;
}

void TestProgramRun::unusableFolderIsNamed() {
    QFETCH(QString, folder);
    QFETCH(QString, blocker);
    TempDir root;
    QVERIFY(QDir().mkpath(QFileInfo(root.path(blocker)).path()));
    QVERIFY(writeFile(root.path(blocker), "x"));

    ScriptedMessageBoxes boxes;
    ScriptedDialogs dialogs;
    FixedClock clock;
    RecordingLauncher launcher;
    Mp3Player player(std::make_unique<CountingSink>());
    const int status =
        runProgram(*qApp, root.path(folder), {boxes, dialogs, clock, launcher, player}, nullptr);
    QCOMPARE(status, 1);
    QCOMPARE(boxes.shown.size(), 1);
    QVERIFY2(toUnicode(boxes.shown.front()).contains(root.path(folder)),
             qPrintable(toUnicode(boxes.shown.front())));
    QVERIFY(toUnicode(boxes.shown.front()).contains(u"无法在这个文件夹中保存日记"_s));
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    // Nothing was made in the folder's place.
    QVERIFY(!QFileInfo(root.path(u"diary/DATEINI"_s)).exists());
}

// The windows' icon comes from resources inside a static library, which are easily lost at link
// time; every size must be there, read.
void TestProgramRun::iconIsBuiltIn() {
    const QIcon icon = programIcon();
    QCOMPARE(icon.availableSizes(),
             (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
    for (const QSize& size : icon.availableSizes()) {
        QCOMPARE(icon.pixmap(size).size(), size);
    }
}

void TestProgramRun::idsOnlyWhenTestsAskForThem_data() {
    QTest::addColumn<QByteArray>("asked"); // the environment's WENDLOW_TEST_IDS; null: unset
    QTest::addColumn<bool>("exposed");
    QTest::newRow("asked") << QByteArray("1") << true;
    QTest::newRow("not asked") << QByteArray() << false;
    QTest::newRow("anything else") << QByteArray("yes") << false;
}

// A screen reader reads a control's description aloud: the ids tests find controls by must
// not be there for a person.
void TestProgramRun::idsOnlyWhenTestsAskForThem() {
    QFETCH(QByteArray, asked);
    QFETCH(bool, exposed);
    if (asked.isNull()) {
        qunsetenv("WENDLOW_TEST_IDS");
    } else {
        qputenv("WENDLOW_TEST_IDS", asked);
    }
    auto unset = qScopeGuard([] { qunsetenv("WENDLOW_TEST_IDS"); });
    TempDir root;
    ScriptedMessageBoxes boxes;
    ScriptedDialogs dialogs;
    FixedClock clock;
    RecordingLauncher launcher;
    Mp3Player player(std::make_unique<CountingSink>());

    QString titleDescription = u"not seen"_s;
    QTimer look;
    look.setInterval(50);
    connect(&look, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == u"窗口_写日记"_s && window->isVisible()) {
                titleDescription =
                    window->findChild<QWidget*>(u"Text_标题"_s)->accessibleDescription();
                look.stop();
                window->close();
            }
        }
    });
    look.start();
    const int status = runProgram(*qApp, root.path(u"diary"_s),
                                  {boxes, dialogs, clock, launcher, player}, nullptr);
    QCOMPARE(status, 0);
    QCOMPARE(titleDescription, exposed ? u"Text_标题"_s : QString());
}

QTEST_MAIN(TestProgramRun)
#include "tst_program_run.moc"
