// The built program writing a whole book from the command line, as a user runs it from a
// terminal or a script: no display, no window; the PDF read back with poppler's tools; a locked
// book's password typed on a real terminal (a pseudo-terminal the test holds).

#include "book_registry.h"
#include "diary_store.h"
#include "pdf_tools.h"
#include "program_settings.h"
#include "scratch_home.h"
#include "test_support.h"

#include <QProcess>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace wendlow;
using namespace wendlow::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRunMs = 60000;

// A home, a runtime folder and a data folder for runs of the program, with no display: Qt is
// even told to use X, so a run that tried to open a window would fail.
class World : public ScratchHome {
  public:
    World() : ScratchHome(u"xcb"_s) {}
    QString data() const { return path(u"data"_s); }
    DataContext context() const { return {data(), nullptr, nullptr}; }

    // The data folder as the program leaves it after a first start, with these books after the
    // default one, each holding entries with these titles (UTF-8).
    bool prepare(const std::vector<std::pair<BookRecord, std::vector<QString>>>& books) {
        if (!QDir().mkpath(data()) || !BookRegistry(context()).ensureRegistry().usable() ||
            !ProgramSettings(context()).writeLocalVersion()) {
            return false;
        }
        DiaryStore store(context());
        for (const auto& [book, titles] : books) {
            if (book.name != defaultBook().name &&
                (BookRegistry(context()).appendBook(book) != RegistryResult::Ok ||
                 !store.createBookFiles(book.name))) {
                return false;
            }
            for (const QString& title : titles) {
                const DiaryEntry entry{fromUnicode(title), gbk("2010年2月1日9时5分"), gbk("开心"),
                                       gbk("晴朗"),
                                       gbk("今天去公园放风筝，风很大。\r\n晚上写日记。")};
                if (!store.appendEntry(book.name, entry)) {
                    return false;
                }
            }
        }
        return true;
    }
};

struct Outcome {
    bool finished = false;
    int status = -1;
    QString err;
    QByteArray terminal;         // what the program wrote on its terminal
    bool terminalEchoes = false; // the terminal echoes and edits lines again afterwards
};

// Runs the program with its standard input from nothing, not a terminal.
Outcome runProgram(const World& world, const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(world.env);
    process.setWorkingDirectory(world.path(u"home"_s));
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(WENDLOW_PROGRAM), arguments);
    Outcome outcome;
    outcome.finished =
        process.waitForFinished(kRunMs) && process.exitStatus() == QProcess::NormalExit;
    outcome.status = process.exitCode();
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

// The master side of a pseudo-terminal, closed at the end.
class PseudoTerminal {
  public:
    PseudoTerminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY)) {
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            name_ = ::ptsname(master_);
        }
    }
    ~PseudoTerminal() {
        if (master_ >= 0) {
            ::close(master_);
        }
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isValid() const { return !name_.isEmpty(); }
    const QByteArray& name() const { return name_; }
    // Reads what the other side wrote, until `until` has come or `ms` have passed.
    QByteArray read(const QByteArray& until, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (!until.isEmpty() ? !output_.contains(until) : clock.elapsed() < ms) {
            if (clock.elapsed() >= ms) {
                break;
            }
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, 50) > 0) {
                char buffer[256];
                const ssize_t n = ::read(master_, buffer, sizeof buffer);
                if (n <= 0) {
                    break;
                }
                output_.append(buffer, n);
            }
        }
        return output_;
    }
    bool echoesLines() const {
        termios modes{};
        return ::tcgetattr(master_, &modes) == 0 && (modes.c_lflag & ECHO) &&
               (modes.c_lflag & ICANON) && (modes.c_lflag & ISIG);
    }
    bool type(const QByteArray& keys) {
        return ::write(master_, keys.constData(), static_cast<size_t>(keys.size())) == keys.size();
    }

  private:
    int master_;
    QByteArray name_;
    QByteArray output_;
};

// Runs the program on its own terminal (its standard input and controlling terminal), types
// `keys` there once it asks, and reads what it showed.
Outcome runOnTerminal(const World& world, const QStringList& arguments, const QByteArray& keys) {
    Outcome outcome;
    PseudoTerminal terminal;
    if (!terminal.isValid()) {
        return outcome;
    }
    QProcess process;
    process.setProcessEnvironment(world.env);
    process.setWorkingDirectory(world.path(u"home"_s));
    const QByteArray name = terminal.name();
    process.setChildProcessModifier([name] {
        ::setsid();
        const int slave = ::open(name.constData(), O_RDWR);
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, STDIN_FILENO);
        ::close(slave);
    });
    process.start(QStringLiteral(WENDLOW_PROGRAM), arguments);
    if (!process.waitForStarted(kRunMs)) {
        return outcome;
    }
    terminal.read(QStringLiteral("开锁密码：").toUtf8(), kRunMs);
    terminal.type(keys);
    outcome.finished =
        process.waitForFinished(kRunMs) && process.exitStatus() == QProcess::NormalExit;
    outcome.status = process.exitCode();
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    outcome.terminal = terminal.read({}, 200);
    outcome.terminalEchoes = terminal.echoesLines();
    return outcome;
}

BookRecord lockedBook() {
    return {gbk("秘密日记"), gbk("小小主人"), {}, 5, gbk("abc")};
}

} // namespace

class TestBookCommand : public QObject {
    Q_OBJECT

  private slots:
    void freshFolderIsPreparedAsTheFirstStart_data();
    void freshFolderIsPreparedAsTheFirstStart();
    void bookOfAFewDozenEntries();
    void chosenBookAsMarkdown();
    void refused_data();
    void refused();
    void lockedBookAsksOnTheTerminal_data();
    void lockedBookAsksOnTheTerminal();
};

void TestBookCommand::freshFolderIsPreparedAsTheFirstStart_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM of the run
    QTest::newRow("PDF, Qt told to use X") << u"--print-pdf"_s << u"xcb"_s;
    QTest::newRow("PDF, Qt told nothing") << u"--print-pdf"_s << QString();
    QTest::newRow("Markdown") << u"--export-markdown"_s << u"xcb"_s;
}

void TestBookCommand::freshFolderIsPreparedAsTheFirstStart() {
    QFETCH(QString, option);
    QFETCH(QString, platform);
    World world;
    world.env.insert(u"QT_QPA_PLATFORM"_s, platform);
    const QString output = world.path(u"out/book"_s);
    QVERIFY(QDir().mkpath(world.path(u"out"_s)));

    const Outcome run = runProgram(world, {u"--data-dir"_s, world.data(), option, output});
    QVERIFY(run.finished);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));

    const QStringList tree = treeOf(world.data());
    for (const QString& made :
         {u"DATEINI/Inf.edb"_s, u"DATEINI/Inf.ini"_s, u"开心假期/Diary.edb"_s}) {
        QVERIFY2(tree.contains(made), qPrintable(tree.join(u", "_s)));
    }
    QCOMPARE(modeOf(world.data()), 0700);
    QCOMPARE(modeOf(world.data() + u"/DATEINI/Inf.edb"_s), 0600);
    // It ran beside no window: the folder is not held.
    QVERIFY(!tree.contains(u"wendlow.lock"_s));

    if (option == u"--print-pdf"_s) {
        const QStringList pages = pdfPages(output);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(firstMissingInOrder(pages.first(),
                                     {u"开心假期"_s, u"小主人：小小主人"_s, u"日记篇数：0篇"_s}),
                 QString());
    } else {
        QVERIFY(readFile(output).startsWith("# 开心假期\n"));
    }
}

// The book of the judgement: a few dozen entries, every title in order, the Chinese text
// extractable, every font embedded.
void TestBookCommand::bookOfAFewDozenEntries() {
    World world;
    std::vector<QString> titles;
    for (int day = 1; day <= 36; ++day) {
        titles.push_back(u"寒假第%1天"_s.arg(day));
    }
    QVERIFY(world.prepare({{defaultBook(), titles}}));
    const QString output = world.path(u"假期.pdf"_s);

    const Outcome run =
        runProgram(world, {u"--data-dir"_s, world.data(), u"--print-pdf"_s, output});
    QVERIFY(run.finished);
    QVERIFY2(run.status == 0, qPrintable(run.err));

    const std::vector<PdfFont> fonts = pdfFonts(output);
    QVERIFY(!fonts.empty());
    for (const PdfFont& font : fonts) {
        QVERIFY2(font.embedded && font.unicode, qPrintable(font.name));
    }
    const QStringList pages = pdfPages(output);
    QVERIFY(pages.size() > 3);
    QVERIFY(pages.first().contains(u"日记篇数：36篇"_s));
    QStringList inOrder;
    for (const QString& title : titles) {
        // A content may go on over a page; its lines come in order all the same.
        inOrder << title + u'\n' << u"今天去公园放风筝，风很大。\n"_s << u"晚上写日记。\n"_s;
    }
    QCOMPARE(firstMissingInOrder(pages.join(u'\f'), inOrder), QString());
}

void TestBookCommand::chosenBookAsMarkdown() {
    World world;
    const BookRecord second{gbk("第二本"), gbk("大大主人"), gbk("另一本"), 3, {}};
    QVERIFY(world.prepare({{defaultBook(), {u"甲"_s}}, {second, {u"一"_s, u"二"_s}}}));
    const QString output = world.path(u"book.md"_s);
    const Outcome run = runProgram(world, {u"--data-dir"_s, world.data(), u"--export-markdown"_s,
                                           output, u"--book"_s, u"第二本"_s});
    QVERIFY(run.finished);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString markdown = QString::fromUtf8(readFile(output));
    QCOMPARE(firstMissingInOrder(markdown, {u"# 第二本\n"_s, u"- 小主人：大大主人\n"_s,
                                            u"\n## 一\n"_s, u"\n## 二\n"_s}),
             QString());
    QVERIFY(!markdown.contains(u"甲"_s));
}

void TestBookCommand::refused_data() {
    QTest::addColumn<QStringList>("arguments"); // @ stands for the world's folder
    QTest::addColumn<QString>("message");

    const QString data = u"--data-dir=@/data"_s;
    QTest::newRow("no book of that name")
        << QStringList{data, u"--print-pdf"_s, u"@/out.pdf"_s, u"--book"_s, u"没有这本"_s}
        << u"没有叫“没有这本”的日记本"_s;
    QTest::newRow("the file is a folder")
        << QStringList{data, u"--print-pdf"_s, u"@/home"_s} << u"无法写入文件：@/home"_s;
    QTest::newRow("the file's folder does not exist")
        << QStringList{data, u"--export-markdown"_s, u"@/none/out.md"_s}
        << u"无法写入文件：@/none/out.md"_s;
    QTest::newRow("a locked book without a terminal")
        << QStringList{data, u"--print-pdf"_s, u"@/out.pdf"_s, u"--book"_s, u"秘密日记"_s}
        << u"日记本“秘密日记”上了锁，要在终端里输入开锁密码"_s;
    QTest::newRow("a book whose files are gone")
        << QStringList{data, u"--export-markdown"_s, u"@/out.md"_s, u"--book"_s, u"没有文件"_s}
        << u"日记本“没有文件”打不开"_s;
    QTest::newRow("a data folder that is a file")
        << QStringList{u"--data-dir=@/out.pdf"_s, u"--print-pdf"_s, u"@/b.pdf"_s}
        << u"无法在这个文件夹中保存日记：@/out.pdf"_s;
}

// Refused with status 1 and the reason on standard error; no file is written.
void TestBookCommand::refused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    World world;
    QVERIFY(world.prepare({{lockedBook(), {u"秘密"_s}}}));
    QVERIFY(BookRegistry(world.context()).appendBook({gbk("没有文件"), gbk("某人"), {}, 1, {}}) ==
            RegistryResult::Ok);
    if (QTest::currentDataTag() == QByteArray("a data folder that is a file")) {
        QVERIFY(writeFile(world.path(u"out.pdf"_s), "not a folder"));
    }
    for (QString& argument : arguments) {
        argument.replace(u"@"_s, world.path({}));
    }
    message.replace(u"@"_s, world.path({}));
    const QStringList before = treeOf(world.path({}));

    const Outcome run = runProgram(world, arguments);
    QVERIFY(run.finished);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(u"wendlow："_s) && run.err.contains(message), qPrintable(run.err));
    QCOMPARE(treeOf(world.path({})), before);
}

void TestBookCommand::lockedBookAsksOnTheTerminal_data() {
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("the password") << QByteArray("abc\r") << 0 << QString();
    QTest::newRow("corrected with Backspace") << QByteArray("abx\x7f"
                                                            "c\r")
                                              << 0 << QString();
    QTest::newRow("another case") << QByteArray("ABC\r") << 1 << u"开锁密码不对"_s;
    QTest::newRow("nothing") << QByteArray("\r") << 1 << u"开锁密码不对"_s;
    QTest::newRow("Ctrl+C") << QByteArray("ab\x03") << 1 << u"没有输入开锁密码"_s;
}

// Asked for on the terminal, never echoed; compared byte for byte with the stored password.
void TestBookCommand::lockedBookAsksOnTheTerminal() {
    QFETCH(QByteArray, keys);
    QFETCH(int, status);
    QFETCH(QString, message);
    World world;
    QVERIFY(world.prepare({{lockedBook(), {u"秘密的一天"_s}}}));
    const QString output = world.path(u"secret.pdf"_s);

    const Outcome run = runOnTerminal(
        world,
        {u"--data-dir"_s, world.data(), u"--print-pdf"_s, output, u"--book"_s, u"秘密日记"_s},
        keys);
    QVERIFY(run.finished);
    QVERIFY2(run.status == status, qPrintable(run.err));
    const QString shown = QString::fromUtf8(run.terminal);
    QVERIFY2(shown.contains(u"日记本“秘密日记”上了锁，请输入开锁密码："_s), qPrintable(shown));
    QVERIFY2(!shown.contains(u"ab"_s, Qt::CaseInsensitive), qPrintable(shown));
    QVERIFY(run.terminalEchoes);
    if (status == 0) {
        QVERIFY(pdfPages(output).join(u'\f').contains(u"秘密的一天"_s));
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    } else {
        QVERIFY(!QFileInfo::exists(output));
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }
}

QTEST_GUILESS_MAIN(TestBookCommand)
#include "tst_book_command.moc"
