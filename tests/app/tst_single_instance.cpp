#include "single_instance.h"
#include "test_support.h"

#include <QSignalSpy>
#include <QtTest>

#include <future>

using namespace wendlow;
using namespace wendlow::test;
using namespace Qt::StringLiterals;

namespace {

// A later copy's claim, made on a thread of its own: it waits for the running copy, which
// answers from this thread's event loop.
SingleInstance::Claim claimElsewhere(const QString& folder) {
    std::future<SingleInstance::Claim> later = std::async(std::launch::async, [folder] {
        SingleInstance instance(folder);
        return instance.claim();
    });
    while (later.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    return later.get();
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void laterCopyBringsTheRunningOneToTheFront_data();
    void laterCopyBringsTheRunningOneToTheFront();
    void endedCopyLeavesTheFolderFree();
    void socketOfACrashedCopyIsTakenOver();
    void folderThatCannotBeWritten();

  private:
    QTemporaryDir runtime_;
};

void TestSingleInstance::init() {
    // Sockets in a runtime folder of the test's own.
    QVERIFY(runtime_.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
}

// Every spelling of the folder reaches the copy that runs it.
void TestSingleInstance::laterCopyBringsTheRunningOneToTheFront_data() {
    QTest::addColumn<QString>("spelling");
    QTest::newRow("the same path") << u"diary"_s;
    QTest::newRow("through ..") << u"diary/../diary/"_s;
    QTest::newRow("through a link") << u"link"_s;
}

void TestSingleInstance::laterCopyBringsTheRunningOneToTheFront() {
    QFETCH(QString, spelling);
    TempDir root;
    QVERIFY(QDir().mkpath(root.path(u"diary"_s)));
    QVERIFY(QFile::link(root.path(u"diary"_s), root.path(u"link"_s)));

    SingleInstance running(root.path(u"diary"_s));
    QCOMPARE(running.claim(), SingleInstance::Claim::Ours);
    QSignalSpy shown(&running, &SingleInstance::showRequested);

    QCOMPARE(claimElsewhere(root.path(spelling)), SingleInstance::Claim::Elsewhere);
    QCOMPARE(shown.count(), 1);

    // The running copy says whose lock it is.
    QCOMPARE(readFile(root.path(u"diary/wendlow.lock"_s)).trimmed(),
             QByteArray::number(QCoreApplication::applicationPid()));
}

void TestSingleInstance::endedCopyLeavesTheFolderFree() {
    TempDir root;
    {
        SingleInstance first(root.path());
        QCOMPARE(first.claim(), SingleInstance::Claim::Ours);
    }
    SingleInstance second(root.path());
    QCOMPARE(second.claim(), SingleInstance::Claim::Ours);
    // And the new copy is reachable.
    QSignalSpy shown(&second, &SingleInstance::showRequested);
    QCOMPARE(claimElsewhere(root.path()), SingleInstance::Claim::Elsewhere);
    QCOMPARE(shown.count(), 1);
}

// A crashed copy leaves its lock file and its socket behind; neither keeps the next start out.
void TestSingleInstance::socketOfACrashedCopyIsTakenOver() {
    TempDir root;
    QVERIFY(writeFile(root.path(u"wendlow.lock"_s), "999999\n"));
    const QString socket = SingleInstance::socketPath(root.path());
    QVERIFY(writeFile(socket, {}));

    SingleInstance next(root.path());
    QCOMPARE(next.claim(), SingleInstance::Claim::Ours);
    QSignalSpy shown(&next, &SingleInstance::showRequested);
    QCOMPARE(claimElsewhere(root.path()), SingleInstance::Claim::Elsewhere);
    QCOMPARE(shown.count(), 1);
}

void TestSingleInstance::folderThatCannotBeWritten() {
    TempDir root;
    QVERIFY(writeFile(root.path(u"file"_s), "x"));
    SingleInstance instance(root.path(u"file"_s));
    QCOMPARE(instance.claim(), SingleInstance::Claim::Failed);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
