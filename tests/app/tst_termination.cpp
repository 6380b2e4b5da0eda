// The program asked to end by a signal (a logout, a shutdown, a closed terminal) keeps the
// entry being written and ends as when its window is closed, also after music has played.

#include "entry_drafts.h"
#include "gui_support.h"
#include "program_run.h"
#include "sine_wav.h"
#include "test_support.h"
#include "toolkit_seams.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QtTest>

#include <csignal>

#include <unistd.h>

using namespace wendlow;
using namespace wendlow::test;

namespace {

// An exit status the program never gives: the run did not end by itself.
constexpr int kStuck = 99;

} // namespace

class TestTermination : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void signalEndsTheRunKeepingTheDraft_data();
    void signalEndsTheRunKeepingTheDraft();

  private:
    QTemporaryDir music_;
};

void TestTermination::initTestCase() {
    // The machine's own sound output through SDL, written to nowhere.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", "/dev/null");
    const QString wav = music_.filePath(QStringLiteral("song.wav"));
    QVERIFY(writeFile(wav, sineWav(44100, 2, 88200, 440)));
    QProcess lame;
    lame.start(QStringLiteral("lame"),
               {QStringLiteral("--quiet"), wav, music_.filePath(QStringLiteral("song.mp3"))});
    QVERIFY2(lame.waitForFinished(30000) && lame.exitCode() == 0,
             "lame (Debian package lame) is needed");
}

void TestTermination::signalEndsTheRunKeepingTheDraft_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("music");
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGHUP") << SIGHUP << false;
    QTest::newRow("SIGTERM while music plays") << SIGTERM << true;
    QTest::newRow("SIGINT while music plays") << SIGINT << true;
}

void TestTermination::signalEndsTheRunKeepingTheDraft() {
    QFETCH(int, signalNumber);
    QFETCH(bool, music);

    TempDir dir;
    ScriptedMessageBoxes boxes;
    ScriptedDialogs dialogs;
    FixedClock clock;
    RecordingLauncher launcher;
    Mp3Player player; // the real sound output
    DiaryEntry typed;
    bool signalled = false;

    // Inside the run: type, play, then the signal; if the run never ends, it is ended.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(kStuck); });
    QTimer step;
    step.setInterval(20);
    QObject::connect(&step, &QTimer::timeout, [&] {
        QWidget* main = visibleWindow(QStringLiteral("窗口_写日记"));
        if (!main) {
            return;
        }
        auto* title = main->findChild<QLineEdit*>(QStringLiteral("Text_标题"));
        auto* content = main->findChild<QPlainTextEdit*>(QStringLiteral("Text_内容"));
        if (typed.title.isEmpty()) {
            title->setText(QStringLiteral("被关掉之前"));
            content->setPlainText(QStringLiteral("写了一半"));
            typed.title = gbk("被关掉之前");
            typed.content = gbk("写了一半");
            if (music) {
                main->findChild<QLineEdit*>(QStringLiteral("Text_地址"))
                    ->setText(music_.filePath(QStringLiteral("song.mp3")));
                main->findChild<QLineEdit*>(QStringLiteral("编辑框5"))
                    ->setText(QStringLiteral("-1"));
            }
            return;
        }
        if (music && player.framesDelivered() == 0) {
            return;
        }
        if (!signalled) {
            signalled = true;
            ::kill(::getpid(), signalNumber);
        }
    });
    step.start();
    watchdog.start(30000);

    const int status = runProgram(*qApp, dir.path(QStringLiteral("diary")),
                                  {boxes, dialogs, clock, launcher, player}, nullptr);
    step.stop();
    QVERIFY(signalled);
    QCOMPARE(status, 0);
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    const std::optional<DiaryEntry> draft =
        EntryDrafts(DataContext{dir.path(QStringLiteral("diary")), nullptr, nullptr})
            .draftFor(gbk("开心假期"));
    QVERIFY(draft.has_value());
    QCOMPARE(draft->title, typed.title);
    QCOMPARE(draft->content, typed.content);
}

QTEST_MAIN(TestTermination)
#include "tst_termination.moc"
