// The libraries of mail and the version check (libcurl) and of music (libmpg123, SDL2) are
// opened when first used, never by the start: a program that is only written in maps none of
// them.

#include "mapped_libraries.h"
#include "program_fixture.h"
#include "python_server.h"
#include "sine_wav.h"

#include <QProcess>
#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;

namespace {

constexpr int kPatience = 60000;

const QString kCurl = QStringLiteral("libcurl.so.");
const QString kSdl = QStringLiteral("libSDL2-2.0.so.");
const QString kMpg123 = QStringLiteral("libmpg123.so.");

} // namespace

class TestLibrariesOnDemand : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void openedOnFirstUse();

  private:
    QTemporaryDir temp_;
    QString mp3_;
    PythonServer http_;
};

void TestLibrariesOnDemand::initTestCase() {
    clearProxyEnvironment();
    QVERIFY(temp_.isValid());
    QVERIFY2(http_.start(QStringLiteral(WENDLOW_HTTP_SERVER),
                         {QStringLiteral("--log"), temp_.filePath(QStringLiteral("requests"))}),
             http_.output().constData());
    const QString wav = temp_.filePath(QStringLiteral("tone.wav"));
    mp3_ = temp_.filePath(QStringLiteral("tone.mp3"));
    QVERIFY(writeFile(wav, sineWav(44100, 2, 22050, 440)));
    QProcess lame;
    lame.start(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, mp3_});
    QVERIFY2(lame.waitForFinished(kPatience), "lame (Debian package lame) is needed");
    QCOMPARE(lame.exitCode(), 0);
}

void TestLibrariesOnDemand::cleanupTestCase() {
    http_.stop();
}

// One process through its life: started, then checking the version, then playing music. Each
// step maps what it needs and nothing the next one needs.
void TestLibrariesOnDemand::openedOnFirstUse() {
    QCOMPARE(mappedLibraries(kOnDemandLibraries), QStringList());

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true, .entries = {"一", "二", "三"}}));
    QVERIFY(QTest::qWaitForWindowExposed(&f.main()));
    QCoreApplication::processEvents();
    QCOMPARE(mappedLibraries(kOnDemandLibraries), QStringList());

    f.app().network().versionUrl = QStringLiteral("http://127.0.0.1:%1/v11").arg(http_.port());
    f.app().openWindow(WindowKind::VersionCheck, WindowMode::NonModal);
    // The check runs on a thread of its own; its answer arrives as an event.
    QTRY_COMPARE_WITH_TIMEOUT(f.state().remoteVersion, Text("1.1"), 15000);
    QCOMPARE(mappedLibraries({kCurl, kSdl, kMpg123}), QStringList{kCurl});

    qputenv("SDL_AUDIODRIVER", "dummy");
    {
        Mp3Player player;
        player.play(1, mp3_);
        QVERIFY(QTest::qWaitFor([&] { return player.framesDelivered() > 0; }, kPatience));
    }
    qunsetenv("SDL_AUDIODRIVER");
    QCOMPARE(mappedLibraries({kCurl, kSdl, kMpg123}), (QStringList{kCurl, kSdl, kMpg123}));
}

QTEST_MAIN(TestLibrariesOnDemand)
#include "tst_libraries_on_demand.moc"
