#include "command_line.h"
#include "wendlow_version.h"

#include <QtTest>

using namespace wendlow;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject {
    Q_OBJECT

  private slots:
    void parse_data();
    void parse();
    void parseBookCommands_data();
    void parseBookCommands();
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

void TestCommandLine::parseBookCommands_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("outputFile");
    // A null text: no --book.
    QTest::addColumn<QString>("book");
    // For a refusal: what the message must name.
    QTest::addColumn<QString>("named");

    using A = CommandLine::Action;
    const QString none;
    QTest::newRow("--print-pdf FILE") << QStringList{u"--print-pdf"_s, u"假期.pdf"_s} << A::PrintPdf
                                      << u"假期.pdf"_s << none << none;
    QTest::newRow("--export-markdown=FILE with --book and --data-dir")
        << QStringList{u"--data-dir"_s, u"d"_s, u"--export-markdown=a.md"_s, u"--book"_s,
                       u"第二本"_s}
        << A::ExportMarkdown << u"a.md"_s << u"第二本"_s << none;
    QTest::newRow("--book before --print-pdf")
        << QStringList{u"--book=开心假期"_s, u"--print-pdf"_s, u"/tmp/x.pdf"_s} << A::PrintPdf
        << u"/tmp/x.pdf"_s << u"开心假期"_s << none;
    QTest::newRow("--help wins") << QStringList{u"--print-pdf"_s, u"x.pdf"_s, u"--help"_s}
                                 << A::ShowHelp << none << none << none;
    QTest::newRow("--print-pdf without a file")
        << QStringList{u"--print-pdf"_s} << A::Refuse << none << none << u"--print-pdf"_s;
    QTest::newRow("--export-markdown with an empty file")
        << QStringList{u"--export-markdown="_s} << A::Refuse << none << none
        << u"--export-markdown"_s;
    QTest::newRow("both at once") << QStringList{u"--print-pdf"_s, u"a.pdf"_s,
                                                 u"--export-markdown"_s, u"a.md"_s}
                                  << A::Refuse << none << none << u"一次只能用一个"_s;
    QTest::newRow("--book alone") << QStringList{u"--book"_s, u"开心假期"_s} << A::Refuse << none
                                  << none << u"--book"_s;
    QTest::newRow("--book with an empty name")
        << QStringList{u"--print-pdf"_s, u"a.pdf"_s, u"--book="_s} << A::Refuse << none << none
        << u"--book"_s;
}

void TestCommandLine::parseBookCommands() {
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, outputFile);
    QFETCH(QString, book);
    QFETCH(QString, named);

    arguments.prepend(QStringLiteral("wendlow"));
    const CommandLine line = parseCommandLine(arguments);
    QCOMPARE(line.action, action);
    if (action == CommandLine::Action::Refuse) {
        QVERIFY2(line.error.contains(named), qPrintable(line.error));
        return;
    }
    QVERIFY(line.error.isEmpty());
    QCOMPARE(line.outputFile, outputFile);
    QCOMPARE(line.bookName.has_value(), !book.isNull());
    QCOMPARE(line.bookName.value_or(QString()), book);
}

// The help is written by hand rather than by Qt (whose texts are English): each option the
// parser takes must be in it.
void TestCommandLine::helpNamesEveryOption() {
    const QString help = helpText();
    for (const char* option :
         {"--data-dir <文件夹>", "--print-pdf <文件>", "--export-markdown <文件>", "--book <名称>",
          "-h, --help", "-v, --version"}) {
        QVERIFY2(help.contains(QString::fromUtf8(option)), option);
    }
    QVERIFY(help.contains(QStringLiteral("~/.local/share/wendlow")));
    QCOMPARE(versionText(), QStringLiteral("Wendlow " WENDLOW_VERSION "\n"));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
