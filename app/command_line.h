#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace wendlow {

// What the command line asks of one run. It is read before Qt opens a display, so that the
// answers to --help and --version need none.
struct CommandLine {
    enum class Action {
        Run,         // start the diary
        ShowHelp,    // print helpText() and end with status 0
        ShowVersion, // print versionText() and end with status 0
        Refuse,      // print error on standard error and end with status 2
        // Write a whole book to outputFile without a window, then end (runBookCommand).
        PrintPdf,
        ExportMarkdown,
    };
    Action action = Action::Run;
    // --data-dir as given (not yet made absolute); empty when absent.
    QString dataDir;
    // The file of --print-pdf or --export-markdown, as given.
    QString outputFile;
    // --book: the book to write, by its name; the current book when absent.
    std::optional<QString> bookName;
    // Why the command line was refused: one line, ready to print.
    QString error;
};

// Reads the arguments, the program's own name first (as in argv).
CommandLine parseCommandLine(const QStringList& arguments);

// The arguments of main() as texts; paths are decoded as the file system names them.
QStringList argumentsOf(int argc, char** argv);

// The texts printed for --help and --version, each ending in a line break.
QString helpText();
QString versionText();

// Prints what a command line other than Run asks for and gives the exit status.
int answerCommandLine(const CommandLine& commandLine);

} // namespace wendlow
