// Every kind of window is made by the one table, under the name the program and its tests know
// it by; opening a kind that is open brings that window forward instead of making another.

#include "program_fixture.h"
#include "window_catalogue.h"

#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;

Q_DECLARE_METATYPE(wendlow::WindowKind)

class TestWindowCatalogue : public QObject {
    Q_OBJECT

  private slots:
    void everyKindIsMade_data();
    void everyKindIsMade();
    void anOpenWindowIsNotMadeTwice();
};

void TestWindowCatalogue::everyKindIsMade_data() {
    QTest::addColumn<WindowKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("welcome") << WindowKind::Welcome << QStringLiteral("窗口_欢迎");
    QTest::newRow("open book") << WindowKind::OpenBook << QStringLiteral("窗口_选择日记本");
    QTest::newRow("new book") << WindowKind::NewBook << QStringLiteral("窗口_新日记本");
    QTest::newRow("book info") << WindowKind::BookInfo << QStringLiteral("窗口_修改信息");
    QTest::newRow("past entries") << WindowKind::PastEntries << QStringLiteral("窗口_往事登记");
    QTest::newRow("export import") << WindowKind::ExportImport << QStringLiteral("窗口_导入导出");
    QTest::newRow("send mail") << WindowKind::SendMail << QStringLiteral("窗口_发送好友");
    // Made only: opening it would ask the network.
    QTest::newRow("version check") << WindowKind::VersionCheck << QStringLiteral("窗口_在线升级");
    QTest::newRow("holiday review") << WindowKind::HolidayReview << QStringLiteral("窗口_假期回顾");
}

void TestWindowCatalogue::everyKindIsMade() {
    QFETCH(WindowKind, kind);
    QFETCH(QString, name);
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    Services services{f.state(), f.book(),   f.context(), f.boxes,           f.dialogs,
                      f.clock,   f.launcher, f.app(),     f.app().network(), f.player};
    std::unique_ptr<FixedWindow> window(makeWindow(kind, services));
    QVERIFY(window);
    QCOMPARE(window->objectName(), name);
    QVERIFY(!window->isVisible());
}

void TestWindowCatalogue::anOpenWindowIsNotMadeTwice() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    QVERIFY(!f.app().window(WindowKind::Welcome));
    f.open(WindowKind::Welcome, WindowMode::NonModal);
    QPointer<FixedWindow> welcome = f.app().window(WindowKind::Welcome);
    QVERIFY(welcome && welcome->isVisible());
    f.open(WindowKind::Welcome, WindowMode::NonModal);
    QCOMPARE(f.app().window(WindowKind::Welcome), welcome.data());

    // Closed, it is made anew.
    welcome->close();
    QTRY_VERIFY(!welcome);
    f.open(WindowKind::Welcome, WindowMode::NonModal);
    QVERIFY(f.app().window(WindowKind::Welcome));
    QVERIFY(f.app().window(WindowKind::Welcome)->isVisible());
    QVERIFY(f.boxes.shown.empty());
}

QTEST_MAIN(TestWindowCatalogue)
#include "tst_window_catalogue.moc"
