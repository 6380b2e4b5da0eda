#pragma once

#include "application.h"

class QApplication;

namespace wendlow {

// One run of the program, from a made QApplication to the end: Chinese dialogs and the icon,
// the data folder (made and private), one running copy per folder, then the windows until the
// main one closes. Gives the exit status: 0; 1 when the program cannot work in its folder (the
// user has been told why). A start on a folder that another copy runs brings that copy to the
// front and gives 0 without a window of its own. main() and the start-up benchmark both use it.
int runProgram(QApplication& qtApp, const QString& requestedDataDir, Application::Seams seams,
               FatalErrorHandler fatal);

} // namespace wendlow
