#include "credits.h"
#include "program_fixture.h"
#include "python_server.h"
#include "version_check_window.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace wendlow;
using namespace wendlow::test;

namespace {

const QString kVersionCheck = QStringLiteral("窗口_在线升级");
const QString kNewer =
    QStringLiteral("你当前的版本比最新版本小，请到官网下载最新Wendlow。谢谢你的关注");
const QString kUpToDate = QStringLiteral("你当前的版本是最新的版本，谢谢你的关注！");

void closeWindow(const QString& name) {
    if (QWidget* window = visibleWindow(name)) {
        window->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The versions the test server gives are judged against this local version rather than this
// build's own, so that the verdicts hold whatever version the program has.
const Text kPinnedLocal("1.0");

bool pinLocalVersion(ProgramFixture& f) {
    return f.storeSetting("Inf.ini", "banben", kPinnedLocal);
}

// Takes the key banben out of Inf.ini, as if the start had never written it.
bool removeLocalVersion(ProgramFixture& f) {
    const QString ini = f.path(QStringLiteral("DATEINI/Inf.ini"));
    QByteArray kept;
    for (const QByteArray& line : readFile(ini).split('\n')) {
        if (!line.trimmed().toLower().startsWith("banben")) {
            kept += line + '\n';
        }
    }
    return writeFile(ini, kept.chopped(1)) && f.storedSetting("Inf.ini", "banben").isEmpty();
}

// Waits until the check has said its verdict; the verdict.
QString verdictOnceChecked(QWidget* window) {
    auto* verdict = window->findChild<QLabel*>(QStringLiteral("标签3"));
    if (!verdict ||
        !QTest::qWaitFor([&] { return verdict->text() != VersionCheckWindow::checkingText(); },
                         15000)) {
        return {};
    }
    return verdict->text();
}

struct Shown {
    explicit Shown(QWidget* window)
        : remote(window->findChild<QLineEdit*>(QStringLiteral("编辑框1"))),
          local(window->findChild<QLineEdit*>(QStringLiteral("编辑框2"))),
          verdict(window->findChild<QLabel*>(QStringLiteral("标签3"))),
          page(window->findChild<QLabel*>(QStringLiteral("标签4"))) {}
    bool complete() const { return remote && local && verdict && page; }

    QLineEdit* remote;
    QLineEdit* local;
    QLabel* verdict;
    QLabel* page;
};

} // namespace

class TestVersionCheck : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void comparesVersions_data();
    void comparesVersions();
    void programGoesOnWhileTheSiteIsSilent();
    void nonModalOnTopAndFetchedOncePerLoad();
    void pageLabelOpensTheMakersPage();
    void welcomeWindowOpensIt();

  private:
    int requestCount() const { return int(readFile(logFile_).count('\n')); }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(http_.port()).arg(path);
    }

    QTemporaryDir temp_;
    QString logFile_;
    PythonServer http_;
    PythonServer silent_;
};

void TestVersionCheck::initTestCase() {
    clearProxyEnvironment();
    QVERIFY(temp_.isValid());
    logFile_ = temp_.filePath(QStringLiteral("requests.jsonl"));
    const QString script = QStringLiteral(WENDLOW_HTTP_SERVER);
    QVERIFY2(http_.start(script, {QStringLiteral("--log"), logFile_}), http_.output().constData());
    QVERIFY2(silent_.start(script, {QStringLiteral("--silent")}), silent_.output().constData());
}

void TestVersionCheck::cleanupTestCase() {
    http_.stop();
    silent_.stop();
}

void TestVersionCheck::cleanup() {
    closeWindow(kVersionCheck);
}

void TestVersionCheck::comparesVersions_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("localWritten");
    QTest::addColumn<Text>("remote");
    QTest::addColumn<QString>("verdict");

    const QString http = QStringLiteral("http");
    const QString failed = VersionCheckWindow::failedText();
    QTest::newRow("1.1 against 1.0")
        << http << QStringLiteral("/v11") << true << Text("1.1") << kNewer;
    QTest::newRow("1.0 against 1.0")
        << http << QStringLiteral("/v10") << true << Text("1.0") << kUpToDate;
    QTest::newRow("0.9 against 1.0")
        << http << QStringLiteral("/v09") << true << Text("0.9") << kUpToDate;
    QTest::newRow("1.00000001 against 1.0")
        << http << QStringLiteral("/v100000001") << true << Text("1.00000001") << kUpToDate;
    QTest::newRow("1.0.1 against 1.0")
        << http << QStringLiteral("/v101") << true << Text("1.0.1") << kUpToDate;
    QTest::newRow("1.1 and CR LF")
        << http << QStringLiteral("/crlf") << true << Text("1.1") << kNewer;
    QTest::newRow("full-width 1.1")
        << http << QStringLiteral("/fullwidth") << true << gbk("１．１") << kNewer;
    QTest::newRow("zero byte after 1.1")
        << http << QStringLiteral("/zero") << true << Text("1.1") << kNewer;
    QTest::newRow("no local version, 1.1")
        << http << QStringLiteral("/v11") << false << Text("1.1") << kNewer;
    QTest::newRow("no local version, 1.00000001")
        << http << QStringLiteral("/v100000001") << false << Text("1.00000001") << kNewer;
    // Whatever could not be checked says so, instead of "up to date".
    QTest::newRow("error page") << http << QStringLiteral("/no-such-file") << true << Text()
                                << failed;
    QTest::newRow("a web page, not a version")
        << http << QStringLiteral("/html") << true << Text() << failed;
    QTest::newRow("redirected to plain http")
        << http << QStringLiteral("/redirect") << true << Text() << failed;
    QTest::newRow("nothing listening")
        << QStringLiteral("closed") << QStringLiteral("/v11") << true << Text() << failed;
    QTest::newRow("server never answers")
        << QStringLiteral("silent") << QStringLiteral("/v11") << true << Text() << failed;
    QTest::newRow("no local version, nothing fetched")
        << QStringLiteral("closed") << QStringLiteral("/v11") << false << Text() << failed;
}

void TestVersionCheck::comparesVersions() {
    QFETCH(QString, server);
    QFETCH(QString, path);
    QFETCH(bool, localWritten);
    QFETCH(Text, remote);
    QFETCH(QString, verdict);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    QVERIFY(localWritten ? pinLocalVersion(f) : removeLocalVersion(f));
    const int port = server == QLatin1String("http")     ? http_.port()
                     : server == QLatin1String("silent") ? silent_.port()
                                                         : closedPort();
    QVERIFY(port > 0);
    f.app().network().versionUrl = QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    f.state().remoteVersion = "stale";
    f.state().localVersion = "stale";

    QElapsedTimer clock;
    clock.start();
    f.app().openWindow(WindowKind::VersionCheck, WindowMode::NonModal);
    QWidget* window = visibleWindow(kVersionCheck);
    QVERIFY(window);
    const Shown shown(window);
    QVERIFY(shown.complete());
    // The window is there at once; the answer follows.
    const Text local = localWritten ? kPinnedLocal : Text();
    QCOMPARE(shown.local->text(), toUnicode("WendlowV" + local));
    QCOMPARE(verdictOnceChecked(window), verdict);
    qInfo("the version check took %lld ms", clock.elapsed());
    QCOMPARE(f.state().remoteVersion, remote);
    QCOMPARE(f.state().localVersion, local);
    QCOMPARE(shown.remote->text(), toUnicode("WendlowV" + remote));
    QVERIFY(f.boxes.shown.empty());
}

// While the site does not answer, the program goes on: the main window takes typing, and
// closing the version window stops the check instead of waiting for it.
void TestVersionCheck::programGoesOnWhileTheSiteIsSilent() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    f.app().network().versionUrl = QStringLiteral("http://127.0.0.1:%1/v11").arg(silent_.port());
    f.app().openWindow(WindowKind::VersionCheck, WindowMode::NonModal);
    QPointer<QWidget> window = visibleWindow(kVersionCheck);
    QVERIFY(window);
    QCOMPARE(Shown(window).verdict->text(), VersionCheckWindow::checkingText());

    QLineEdit* title = f.main().titleEdit();
    title->clear();
    f.main().activateWindow();
    title->setFocus();
    typeText(title, QStringLiteral("还在检查"));
    QCOMPARE(title->text(), QStringLiteral("还在检查"));
    QCOMPARE(Shown(window).verdict->text(), VersionCheckWindow::checkingText());

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
}

void TestVersionCheck::nonModalOnTopAndFetchedOncePerLoad() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    QVERIFY(pinLocalVersion(f));
    f.app().network().versionUrl = url(QStringLiteral("/v11"));
    const int before = requestCount();

    f.app().openWindow(WindowKind::VersionCheck, WindowMode::NonModal);
    QPointer<QWidget> window = visibleWindow(kVersionCheck);
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("在线升级"));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(window->windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(f.main().isEnabled());
    const Shown shown(window);
    QVERIFY(shown.complete());
    QVERIFY(shown.remote->isReadOnly());
    QVERIFY(shown.local->isReadOnly());
    QVERIFY(shown.verdict->wordWrap());
    QCOMPARE(verdictOnceChecked(window), kNewer);
    QCOMPARE(requestCount(), before + 1);

    // Loaded again while open, the window only comes forward: no new fetch, nothing replaced.
    f.app().network().versionUrl = url(QStringLiteral("/v10"));
    f.app().openWindow(WindowKind::VersionCheck, WindowMode::NonModal);
    QCOMPARE(visibleWindow(kVersionCheck), window.data());
    QCOMPARE(requestCount(), before + 1);
    QCOMPARE(f.state().remoteVersion, Text("1.1"));
    QCOMPARE(shown.verdict->text(), kNewer);

    // Closed with Esc and loaded again, it fetches anew.
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!visibleWindow(kVersionCheck));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
    f.app().openWindow(WindowKind::VersionCheck, WindowMode::NonModal);
    QVERIFY(visibleWindow(kVersionCheck));
    QCOMPARE(verdictOnceChecked(visibleWindow(kVersionCheck)), kUpToDate);
    QCOMPARE(requestCount(), before + 2);
    QCOMPARE(f.state().remoteVersion, Text("1.0"));
}

void TestVersionCheck::pageLabelOpensTheMakersPage() {
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    f.app().network().versionUrl = url(QStringLiteral("/v10"));
    f.app().openWindow(WindowKind::VersionCheck, WindowMode::NonModal);
    QWidget* window = visibleWindow(kVersionCheck);
    QVERIFY(window);
    const Shown shown(window);
    QVERIFY(shown.complete());
    QVERIFY(shown.page->text().contains(credits::kMakersPageText));
    QCOMPARE(shown.page->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(shown.page, Qt::RightButton);
    QVERIFY(f.launcher.opened.empty());
    QTest::mousePress(shown.page, Qt::LeftButton);
    QCOMPARE(f.launcher.opened, std::vector<QUrl>{credits::kMakersPage});
    QTest::mouseRelease(shown.page, Qt::LeftButton);
    QCOMPARE(visibleWindow(kVersionCheck), window);
    QCOMPARE(f.launcher.opened.size(), size_t(1));
    QVERIFY(f.boxes.shown.empty());
}

void TestVersionCheck::welcomeWindowOpensIt() {
    ProgramFixture f;
    QVERIFY(f.start());
    QVERIFY(pinLocalVersion(f));
    f.app().network().versionUrl = url(QStringLiteral("/v11"));
    QWidget* welcome = visibleWindow(QStringLiteral("窗口_欢迎"));
    QVERIFY(welcome);
    auto* update = welcome->findChild<QAbstractButton*>(QStringLiteral("图形按钮3"));
    QVERIFY(update);
    QTest::mouseClick(update, Qt::LeftButton);
    QWidget* window = visibleWindow(kVersionCheck);
    QVERIFY(window);
    QCOMPARE(verdictOnceChecked(window), kNewer);
    QCOMPARE(Shown(window).remote->text(), QStringLiteral("WendlowV1.1"));
    // The welcome window stays open behind it.
    QCOMPARE(visibleWindow(QStringLiteral("窗口_欢迎")), welcome);
}

QTEST_MAIN(TestVersionCheck)
#include "tst_version_check.moc"
