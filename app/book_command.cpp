#include "book_command.h"

#include "book_markdown.h"
#include "book_pages.h"
#include "book_printout.h"
#include "book_registry.h"
#include "data_folder.h"
#include "diary_store.h"
#include "fatal_report.h"
#include "private_files.h"
#include "program_settings.h"
#include "terminal_password.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace wendlow {

namespace {

void complain(const QString& text) {
    const QByteArray bytes = (QStringLiteral("wendlow：") + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

QString quoted(const QString& name) {
    return QStringLiteral("“") + name + QStringLiteral("”");
}

// A data file of another layout ends the run, as it ends the program, but told on the terminal.
[[noreturn]] void fatalOnTerminal(int code, const Text& message) {
    complain(fatalErrorText(code, message)
                 .replace(QStringLiteral("\r\n\r\n"), QStringLiteral(" "))
                 .trimmed());
    ::_exit(255);
}

// Makes the folder ready as a first start does. False when it cannot be used; told why.
bool prepareDataFolder(const DataFolder& folder, const DataContext& data) {
    if (!makeDataFolder(folder.path)) {
        complain(QStringLiteral("无法在这个文件夹中保存日记：") + folder.path);
        return false;
    }
    makeDiaryPrivate(folder);
    const RegistryCheck check = BookRegistry(data).ensureRegistry();
    switch (check.outcome) {
    case RegistryCheck::Outcome::Ready:
    case RegistryCheck::Outcome::Created:
        break;
    case RegistryCheck::Outcome::KeptAside:
        complain(QStringLiteral("日记本登记簿已损坏，原来的文件已保存为 ") + check.keptAsidePath +
                 QStringLiteral("，已经新建了一个登记簿"));
        break;
    case RegistryCheck::Outcome::Busy:
        complain(QStringLiteral("日记本登记簿正被另一个程序使用，请稍后再试"));
        return false;
    case RegistryCheck::Outcome::Unavailable:
        complain(QStringLiteral("无法在这个文件夹中保存日记：") + folder.path);
        return false;
    }
    ProgramSettings(data).writeLocalVersion();
    return true;
}

// The book the command asks for; nothing when there is none of that name (told).
std::optional<BookRecord> chosenBook(const DataContext& data, const std::optional<QString>& name) {
    BookRegistry registry(data);
    int position = 0;
    if (name) {
        const std::vector<Text> names = registry.listBookNames();
        const auto found = std::find(names.begin(), names.end(), fromUnicode(*name));
        if (found == names.end()) {
            complain(QStringLiteral("没有叫") + quoted(*name) + QStringLiteral("的日记本"));
            return std::nullopt;
        }
        position = static_cast<int>(found - names.begin());
    }
    std::optional<BookRecord> book = registry.readBook(position);
    if (!book) {
        complain(QStringLiteral("日记本登记簿打不开"));
        return std::nullopt;
    }
    // As the program shows it.
    if (book->days == 0) {
        book->days = 1;
    }
    return book;
}

// A locked book opens only with its password, typed on the terminal and compared byte for byte
// with the stored one, as in the open-book window.
bool unlocked(const BookRecord& book) {
    if (book.password.isEmpty()) {
        return true;
    }
    const QString name = quoted(toUnicode(book.name));
    const TerminalLine typed = readPasswordFromTerminal(QStringLiteral("日记本") + name +
                                                        QStringLiteral("上了锁，请输入开锁密码："));
    switch (typed.outcome) {
    case TerminalLine::Outcome::NoTerminal:
        complain(QStringLiteral("日记本") + name +
                 QStringLiteral("上了锁，要在终端里输入开锁密码才能输出"));
        return false;
    case TerminalLine::Outcome::GaveUp:
        complain(QStringLiteral("没有输入开锁密码，什么也没有输出"));
        return false;
    case TerminalLine::Outcome::Typed:
        break;
    }
    if (fromUnicode(QString::fromLocal8Bit(typed.text)) != book.password) {
        complain(QStringLiteral("开锁密码不对，什么也没有输出"));
        return false;
    }
    return true;
}

} // namespace

int runBookCommand(const CommandLine& commandLine, int& argc, char** argv) {
    const bool pdf = commandLine.action == CommandLine::Action::PrintPdf;
    std::unique_ptr<QCoreApplication> qtApp;
    if (pdf) {
        // Pages are laid out with fonts, which need a GUI application, but never on a screen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qtApp = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        qtApp = std::make_unique<QCoreApplication>(argc, argv);
    }
    const PrivateFiles privateFiles;
    const SystemClock clock;
    const DataFolder folder = chooseDataFolder(placesOfThisRun(commandLine.dataDir));
    const DataContext data{folder.path, &fatalOnTerminal, &clock};
    if (!prepareDataFolder(folder, data)) {
        return 1;
    }
    const std::optional<BookRecord> book = chosenBook(data, commandLine.bookName);
    if (!book || !unlocked(*book)) {
        return 1;
    }
    const std::optional<std::vector<DiaryEntry>> entries =
        DiaryStore(data).readAllEntries(book->name);
    if (!entries) {
        complain(QStringLiteral("日记本") + quoted(toUnicode(book->name)) +
                 QStringLiteral("打不开，日记没有读出来"));
        return 1;
    }
    print::PrintedBook printed = printedBook(*book, *entries);
    // On the paper the program prints on (the review, a window's drawing, stays in the program).
    if (ProgramSettings(data).printsOnSquaredPaper()) {
        printed.paper = print::Paper::Squared;
    }
    const bool written = pdf ? print::writeBookPdf(printed, commandLine.outputFile)
                             : writeBookMarkdown(commandLine.outputFile, *book, *entries);
    if (!written) {
        complain(QStringLiteral("无法写入文件：") +
                 QDir::toNativeSeparators(commandLine.outputFile));
        return 1;
    }
    return 0;
}

} // namespace wendlow
