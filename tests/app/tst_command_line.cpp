#include "command_line.h"

#include <QtTest>

using namespace wendlow;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject {
    Q_OBJECT

  private slots:
    void parse_data();
    void parse();
    void helpNamesEveryOption();
};

void TestCommandLine::parse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("dataDir");
    // For a refusal: what the message must name.
    QTest::addColumn<QString>("named");

    using A = CommandLine::Action;
    const QString none;
    QTest::newRow("nothing starts the diary") << QStringList{} << A::Run << none << none;
    QTest::newRow("--data-dir DIR")
        << QStringList{u"--data-dir"_s, u"/tmp/日记"_s} << A::Run << u"/tmp/日记"_s << none;
    QTest::newRow("--data-dir=DIR")
        << QStringList{u"--data-dir=rel/dir"_s} << A::Run << u"rel/dir"_s << none;
    QTest::newRow("the last --data-dir wins")
        << QStringList{u"--data-dir"_s, u"a"_s, u"--data-dir"_s, u"b"_s} << A::Run << u"b"_s
        << none;
    QTest::newRow("--help") << QStringList{u"--help"_s} << A::ShowHelp << none << none;
    QTest::newRow("-h") << QStringList{u"-h"_s} << A::ShowHelp << none << none;
    QTest::newRow("--version") << QStringList{u"--version"_s} << A::ShowVersion << none << none;
    QTest::newRow("-v") << QStringList{u"-v"_s} << A::ShowVersion << none << none;
    QTest::newRow("help wins over version")
        << QStringList{u"--version"_s, u"--help"_s} << A::ShowHelp << none << none;
    QTest::newRow("help with a data folder still only helps")
        << QStringList{u"--data-dir"_s, u"x"_s, u"--help"_s} << A::ShowHelp << u"x"_s << none;
    QTest::newRow("unknown long option")
        << QStringList{u"--bogus"_s} << A::Refuse << none << u"--bogus"_s;
    QTest::newRow("unknown short option") << QStringList{u"-x"_s} << A::Refuse << none << u"-x"_s;
    // Qt's own options are not taken from the command line; its environment variables work.
    QTest::newRow("Qt's -platform")
        << QStringList{u"-platform"_s, u"offscreen"_s} << A::Refuse << none << u"-p"_s;
    QTest::newRow("a file name") << QStringList{u"diary.txt"_s} << A::Refuse << none
                                 << u"diary.txt"_s;
    QTest::newRow("--data-dir without a value")
        << QStringList{u"--data-dir"_s} << A::Refuse << none << u"--data-dir"_s;
    QTest::newRow("--data-dir with an empty value")
        << QStringList{u"--data-dir="_s} << A::Refuse << none << u"--data-dir"_s;
    QTest::newRow("a value for a switch")
        << QStringList{u"--version=2"_s} << A::Refuse << none << u"--version"_s;
}

void TestCommandLine::parse() {
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, dataDir);
    QFETCH(QString, named);

    arguments.prepend(QStringLiteral("/usr/bin/wendlow"));
    const CommandLine line = parseCommandLine(arguments);
    QCOMPARE(line.action, action);
    QCOMPARE(line.dataDir, dataDir);
    if (action == CommandLine::Action::Refuse) {
        QVERIFY2(line.error.contains(named), qPrintable(line.error));
        QVERIFY2(line.error.contains(QStringLiteral("wendlow --help")), qPrintable(line.error));
        QVERIFY(line.error.endsWith(QLatin1Char('\n')));
    } else {
        QVERIFY(line.error.isEmpty());
    }
}

// The help is written by hand rather than by Qt (whose texts are English): each option the
// parser takes must be in it.
void TestCommandLine::helpNamesEveryOption() {
    const QString help = helpText();
    for (const char* option : {"--data-dir <文件夹>", "-h, --help", "-v, --version"}) {
        QVERIFY2(help.contains(QString::fromUtf8(option)), option);
    }
    QVERIFY(help.contains(QStringLiteral("~/.local/share/wendlow")));
    QCOMPARE(versionText(), QStringLiteral("Wendlow 1.0\n"));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
