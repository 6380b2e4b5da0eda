#include "program_run.h"

#include "accessible_names.h"
#include "accessible_roles.h"
#include "chinese_language.h"
#include "data_folder.h"
#include "flat_style.h"
#include "private_files.h"
#include "program_icon.h"
#include "single_instance.h"
#include "termination_signals.h"
#include "text.h"

#include <QApplication>
#include <QDir>
#include <QSessionManager>

#include <cstdio>

namespace wendlow {

namespace {

void cannotUse(MessageBoxes& boxes, const QString& folder) {
    boxes.show(gbk("Wendlow无法在这个文件夹中保存日记：") +
                   fromUnicode(QDir::toNativeSeparators(folder)) +
                   gbk("\r\n请给这个文件夹写入的权限，或者用 --data-dir 选另一个文件夹，"
                       "然后再启动Wendlow。"),
               MessageBoxes::Ok);
}

} // namespace

int runProgram(QApplication& qtApp, const QString& requestedDataDir, Application::Seams seams,
               FatalErrorHandler fatal) {
    PrivateFiles privateFiles;
    UserMaskLauncher launcher(seams.launcher, privateFiles.userMask());
    const Application::Seams ownSeams{seams.boxes, seams.dialogs, seams.clock, launcher,
                                      seams.player};

    qtApp.setQuitOnLastWindowClosed(false);
    // Qt draws its dialogs itself, in the language set here, instead of asking the desktop for
    // dialogs in the system's language.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    const ChineseLanguage chinese;
    useProgramStyle();
    QGuiApplication::setWindowIcon(programIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.wendlow.Wendlow"));
    installAccessibleInterfaces();
    AccessibleNames accessibleNames;
    if (testIdsRequested()) {
        qtApp.installEventFilter(&accessibleNames);
    }

    const DataFolder folder = chooseDataFolder(placesOfThisRun(requestedDataDir));
    if (!makeDataFolder(folder.path)) {
        cannotUse(ownSeams.boxes, folder.path);
        return 1;
    }
    SingleInstance instance(folder.path);
    switch (instance.claim()) {
    case SingleInstance::Claim::Ours:
        break;
    case SingleInstance::Claim::Elsewhere:
        std::fprintf(stderr, "%s\n",
                     (QStringLiteral("Wendlow 已经在使用这个日记文件夹，已把它的窗口放到最前面：") +
                      folder.path)
                         .toUtf8()
                         .constData());
        return 0;
    case SingleInstance::Claim::Failed:
        cannotUse(ownSeams.boxes, folder.path);
        return 1;
    }
    makeDiaryPrivate(folder);

    // Before the windows: a request to end that comes during the start waits for them.
    TerminationSignals termination;
    Application app(folder.path, ownSeams, std::move(fatal));
    QObject::connect(&instance, &SingleInstance::showRequested, &app,
                     &Application::bringMainWindowToFront);
    // Queued: a request to end can be handled while the start still runs (a nested event loop
    // of it), before the event loop below exists; an exit asked for then would be lost, and the
    // program would run on with no window.
    QObject::connect(
        &app, &Application::finished, &qtApp, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    // Every end the program can see keeps the entry being written: a termination signal, the
    // session ending, and the event loop ending for any other reason.
    QObject::connect(&termination, &TerminationSignals::requested, &app,
                     &Application::endOnRequest);
    QObject::connect(&qtApp, &QGuiApplication::commitDataRequest, &app,
                     [&app](QSessionManager&) { app.keepDraft(); });
    QObject::connect(&qtApp, &QCoreApplication::aboutToQuit, &app, &Application::keepDraft);
    if (!app.start()) {
        return 1;
    }
    return QApplication::exec();
}

} // namespace wendlow
