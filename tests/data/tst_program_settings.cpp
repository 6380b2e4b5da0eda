#include "program_dir.h"
#include "program_settings.h"
#include "wendlow_version.h"

#include <QDir>
#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;

// What each setting means and where it lives is checked through the windows that use it; here,
// that every write answers whether it reached the file.
class TestProgramSettings : public QObject {
    Q_OBJECT

  private slots:
    void writesAnswerWhetherTheyWrote();
};

void TestProgramSettings::writesAnswerWhetherTheyWrote() {
    ProgramDir dir;
    ProgramSettings settings(dir.context());
    // Without DATEINI nothing can be written, and nothing is made.
    QVERIFY(!settings.setWelcomeHidden(true));
    QVERIFY(!settings.writeLocalVersion());
    QVERIFY(!settings.setRememberName(true));
    QVERIFY(!settings.setRememberedOwner(gbk("小明")));
    QVERIFY(treeOf(dir.path()).isEmpty());
    QVERIFY(!settings.welcomeHidden());
    QVERIFY(settings.version().isEmpty());
    QVERIFY(!settings.rememberName());
    QVERIFY(settings.rememberedOwner().isEmpty());

    QVERIFY(QDir().mkpath(dir.path(QStringLiteral("DATEINI"))));
    QVERIFY(settings.setWelcomeHidden(true));
    QVERIFY(settings.writeLocalVersion());
    QVERIFY(settings.setRememberName(true));
    QVERIFY(settings.setRememberedOwner(gbk("小明")));
    QCOMPARE(filesIn(dir.path(QStringLiteral("DATEINI"))),
             QStringList({QStringLiteral("Date.ini"), QStringLiteral("Inf.ini")}));
    const ProgramSettings reread(dir.context());
    QVERIFY(reread.welcomeHidden());
    QCOMPARE(reread.version(), Text(WENDLOW_VERSION));
    QVERIFY(reread.rememberName());
    QCOMPARE(reread.rememberedOwner(), gbk("小明"));
}

QTEST_GUILESS_MAIN(TestProgramSettings)
#include "tst_program_settings.moc"
