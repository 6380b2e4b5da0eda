/*
 * Turns the program's arguments into a CommandLine and answers the requests that need no window:
 * help, version and refusals. One table of option rows feeds both the parser in parseCommandLine
 * and the aligned columns of helpText, so the two cannot disagree. parseCommandLine settles help
 * and version first, and these skip every check on the output options. A refusal carries a ready
 * Chinese message, which answerCommandLine prints on standard error with status 2. Run, PrintPdf
 * and ExportMarkdown are not answered here; answerCommandLine returns 0 for them and leaves the
 * work to its caller.
 */
#include "command_line.h"

#include "wendlow_version.h"

#include <QCommandLineParser>
#include <QFile>

#include <cstdio>
#include <vector>

namespace wendlow {

namespace {

// Every option in one table: the parser and the help text are both made from it, so a new
// option is one more row here and one more field in CommandLine.
struct OptionRow {
    // All names of a row are one option to the parser; a one-letter name is spelled with one dash,
    // a longer one with two.
    QStringList names;
    QString valueName; // empty for a switch
    QString description;
};

const std::vector<OptionRow>& optionRows() {
    static const std::vector<OptionRow> rows = {
        {{QStringLiteral("data-dir")},
         QStringLiteral("文件夹"),
         QStringLiteral("把日记保存在这个文件夹里（没有时会新建）")},
        {{QStringLiteral("print-pdf")},
         QStringLiteral("文件"),
         QStringLiteral("不开窗口，把当前的日记本整本存成PDF文件后退出")},
        {{QStringLiteral("export-markdown")},
         QStringLiteral("文件"),
         QStringLiteral("不开窗口，把当前的日记本整本导出成Markdown文本（UTF-8）后退出")},
        {{QStringLiteral("book")},
         QStringLiteral("名称"),
         QStringLiteral("和上面两个选项一起用：输出这个名称的日记本，不用当前的")},
        {{QStringLiteral("h"), QStringLiteral("help")}, {}, QStringLiteral("显示这段说明后退出")},
        {{QStringLiteral("v"), QStringLiteral("version")}, {}, QStringLiteral("显示版本号后退出")},
    };
    return rows;
}

// "v" gives "-v", "version" gives "--version".
QString spelled(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Columns on a terminal: Chinese characters take two.
int terminalWidth(const QString& text) {
    int width = 0;
    for (const QChar c : text) {
        // Counted per UTF-16 unit: each unit at or above 0x2E80 takes two columns, any other one.
        // "  -v" is 4 wide, "<文件>" is 6.
        width += c.unicode() >= 0x2E80 ? 2 : 1;
    }
    return width;
}

void print(std::FILE* stream, const QString& text) {
    // Always UTF-8, and flushed at once, so the text is out before the program goes on or returns
    // its status.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        // decodeName reads each argument in the system's file-name encoding, so a --data-dir path
        // with non-ASCII bytes keeps them.
        arguments.push_back(QFile::decodeName(argv[i]));
    }
    return arguments;
}

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    for (const OptionRow& row : optionRows()) {
        parser.addOption(QCommandLineOption(row.names, row.description, row.valueName));
    }
    CommandLine result;
    // Marks the result as refused, stores the message and returns a copy, so each check can end
    // with one return.
    const auto refuse = [&result](const QString& why) {
        result.action = CommandLine::Action::Refuse;
        result.error = QStringLiteral("wendlow：") + why +
                       QStringLiteral("\n用 wendlow --help 查看可以用的选项。\n");
        return result;
    };
    if (!parser.parse(arguments)) {
        // The parser's own texts are English; say the same in Chinese.
        if (!parser.unknownOptionNames().isEmpty()) {
            return refuse(QStringLiteral("不认识的选项 ") +
                          spelled(parser.unknownOptionNames().constFirst()));
        }
        // Qt names the offending argument between quotes.
        const QString error = parser.errorText();
        // Takes what lies between the first and the last single quote: for a text such as "…
        // '--book' …" it is --book.
        const QString argument = error.section(QLatin1Char('\''), 1, -2, QString::SectionSkipEmpty);
        if (error.startsWith(QStringLiteral("Missing value"))) {
            return refuse(QStringLiteral("选项 ") + argument + QStringLiteral(" 后面要跟一个值"));
        }
        // Any other parse failure is reported as a value given to a switch.
        return refuse(QStringLiteral("选项 ") + argument + QStringLiteral(" 后面不能跟值"));
    }
    if (!parser.positionalArguments().isEmpty()) {
        return refuse(QStringLiteral("多余的参数 ") + parser.positionalArguments().constFirst());
    }
    if (parser.isSet(QStringLiteral("help"))) {
        result.action = CommandLine::Action::ShowHelp;
    } else if (parser.isSet(QStringLiteral("version"))) {
        result.action = CommandLine::Action::ShowVersion;
    }
    // Help and version are answered at once: the output options are not checked for them, and an
    // empty --data-dir is let pass.
    const bool answering = result.action != CommandLine::Action::Run;
    if (parser.isSet(QStringLiteral("data-dir"))) {
        // When an option is given more than once, its last value counts; the same holds for the
        // output file and --book.
        result.dataDir = parser.values(QStringLiteral("data-dir")).constLast();
        if (result.dataDir.isEmpty() && !answering) {
            return refuse(QStringLiteral("选项 --data-dir 后面要跟一个文件夹"));
        }
    }
    if (answering) {
        return result;
    }
    const bool pdf = parser.isSet(QStringLiteral("print-pdf"));
    const bool markdown = parser.isSet(QStringLiteral("export-markdown"));
    // Both outputs at once are refused rather than one chosen.
    if (pdf && markdown) {
        return refuse(QStringLiteral("选项 --print-pdf 和 --export-markdown 一次只能用一个"));
    }
    if (pdf || markdown) {
        const QString option =
            pdf ? QStringLiteral("print-pdf") : QStringLiteral("export-markdown");
        result.action = pdf ? CommandLine::Action::PrintPdf : CommandLine::Action::ExportMarkdown;
        result.outputFile = parser.values(option).constLast();
        if (result.outputFile.isEmpty()) {
            return refuse(QStringLiteral("选项 --") + option +
                          QStringLiteral(" 后面要跟一个文件名"));
        }
    }
    if (parser.isSet(QStringLiteral("book"))) {
        // --book alone is refused, since only the two output actions read it.
        if (!pdf && !markdown) {
            return refuse(
                QStringLiteral("选项 --book 只能和 --print-pdf 或 --export-markdown 一起用"));
        }
        result.bookName = parser.values(QStringLiteral("book")).constLast();
        if (result.bookName->isEmpty()) {
            return refuse(QStringLiteral("选项 --book 后面要跟日记本的名称"));
        }
    }
    return result;
}

QString helpText() {
    QStringList left;
    int column = 0;
    for (const OptionRow& row : optionRows()) {
        QStringList spellings;
        for (const QString& name : row.names) {
            spellings.push_back(spelled(name));
        }
        QString text = QStringLiteral("  ") + spellings.join(QStringLiteral(", "));
        if (!row.valueName.isEmpty()) {
            text += QStringLiteral(" <") + row.valueName + QLatin1Char('>');
        }
        // The widest left column sets where every description starts.
        column = std::max(column, terminalWidth(text));
        left.push_back(text);
    }
    QString text = QStringLiteral("用法：wendlow [选项]\n"
                                  "Wendlow 是学校假期的日记本：写日记、翻看以前的日记。\n\n"
                                  "选项：\n");
    for (std::size_t i = 0; i < optionRows().size(); ++i) {
        const QString& name = left[static_cast<qsizetype>(i)];
        // Padded to two spaces past that column: with column 22 and a name 8 wide, 16 spaces
        // follow the name.
        text += name + QString(column - terminalWidth(name) + 2, QLatin1Char(' ')) +
                optionRows()[i].description + QLatin1Char('\n');
    }
    text += QStringLiteral("\n日记保存在：\n"
                           "  用 --data-dir 指定的文件夹；没有指定时，\n"
                           "  程序所在的文件夹里已经有 DATEINI 文件夹的，就在程序所在的文件夹；\n"
                           "  否则在 $XDG_DATA_HOME/wendlow（通常是 ~/.local/share/wendlow）。\n"
                           "\n--print-pdf 和 --export-markdown 不需要显示器。日记本上了锁的，\n"
                           "要在终端里输入开锁密码。写好了返回 0；日记本找不到、打不开，\n"
                           "或者文件写不进去，就在标准错误上说明原因，返回 1。\n");
    return text;
}

QString versionText() {
    return QStringLiteral("Wendlow " WENDLOW_VERSION "\n");
}

int answerCommandLine(const CommandLine& commandLine) {
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        print(stdout, helpText());
        return 0;
    case CommandLine::Action::ShowVersion:
        print(stdout, versionText());
        return 0;
    case CommandLine::Action::Refuse:
        print(stderr, commandLine.error);
        // Status 2 for a command line that was refused, apart from the 1 a failed book command
        // gives.
        return 2;
    case CommandLine::Action::Run:
    case CommandLine::Action::PrintPdf:
    case CommandLine::Action::ExportMarkdown:
        break;
    }
    return 0;
}

} // namespace wendlow
