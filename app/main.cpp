#include "book_command.h"
#include "chinese_language.h"
#include "command_line.h"
#include "fatal_report.h"
#include "memory_policy.h"
#include "program_run.h"

#include <QApplication>

int main(int argc, char** argv) {
    wendlow::keepFreedMemoryForReuse();
    // Before Qt opens a display: --help and --version need none.
    const wendlow::CommandLine commandLine =
        wendlow::parseCommandLine(wendlow::argumentsOf(argc, argv));
    if (commandLine.action == wendlow::CommandLine::Action::PrintPdf ||
        commandLine.action == wendlow::CommandLine::Action::ExportMarkdown) {
        return wendlow::runBookCommand(commandLine, argc, argv);
    }
    if (commandLine.action != wendlow::CommandLine::Action::Run) {
        return wendlow::answerCommandLine(commandLine);
    }
    const std::unique_ptr<QApplication> qtApp = wendlow::makeChineseApplication(argc, argv);
    wendlow::QtMessageBoxes boxes;
    wendlow::QtDialogs dialogs;
    wendlow::SystemClock clock;
    wendlow::DesktopLauncher launcher;
    // Declared before the run's windows, so the music stops only after every window has gone.
    wendlow::Mp3Player player;
    return wendlow::runProgram(*qtApp, commandLine.dataDir,
                               {boxes, dialogs, clock, launcher, player},
                               &wendlow::reportFatalError);
}
