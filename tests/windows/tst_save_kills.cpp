// Kills the program again and again while "恭喜你！写完了一篇日记！" is up, right after an entry
// was stored: after every kill the book holds the entry once, and no draft brings it back to be
// saved a second time.

#include "book_contents.h"
#include "diary_store.h"
#include "entry_drafts.h"
#include "program_dir.h"

#include <QProcess>
#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;

namespace {

constexpr int kKills = 100;
// Only guards against a child that hangs; never a measure of speed.
constexpr int kPatienceMs = 60000;

} // namespace

class TestSaveKills : public QObject {
    Q_OBJECT

  private slots:
    void killedWhileTheSaveIsAcknowledged();
};

void TestSaveKills::killedWhileTheSaveIsAcknowledged() {
    ProgramDir dir;
    const Text book = gbk("开心假期");
    int draftsBack = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const QString title = QStringLiteral("第%1篇").arg(kill + 1);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(SAVE_KILL_CHILD), {dir.path(), title});
        QVERIFY(child.waitForStarted(kPatienceMs));
        QByteArray said;
        while (!said.contains("BOX") && child.state() == QProcess::Running) {
            child.waitForReadyRead(kPatienceMs);
            said += child.readAllStandardOutput();
        }
        QVERIFY2(said.contains("BOX"), qPrintable(QStringLiteral("run %1 ended early").arg(kill)));
        child.kill();
        QVERIFY(child.waitForFinished(kPatienceMs));

        const std::vector<Text> titles = entryTitles(DiaryStore(dir.context()), book);
        QCOMPARE(int(titles.size()), kill + 1);
        QCOMPARE(toUnicode(titles.back()), title);
        if (EntryDrafts(dir.context()).draftFor(book)) {
            ++draftsBack;
        }
    }
    QCOMPARE(draftsBack, 0);
}

QTEST_GUILESS_MAIN(TestSaveKills)
#include "tst_save_kills.moc"
