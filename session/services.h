#pragma once

#include "book_session.h"
#include "clock.h"
#include "data_context.h"
#include "dialogs.h"
#include "launcher.h"
#include "message_boxes.h"
#include "mp3_player.h"
#include "program_state.h"
#include "window_host.h"

namespace wendlow {

// Where the network windows go: constants of the program, which tests point at their own
// servers on this machine.
struct NetworkSettings {
    QString versionUrl;
    // The certificate authorities to trust for mail instead of the system's; empty for the
    // system's own.
    QString caFile;
};

// Everything a window needs, handed to it when it is made: the program state, the open book,
// the data folder, the host for whatever concerns another window, and the seams (message
// boxes, dialogs, clock, launcher, player), which are real in the program and scripted in tests.
struct Services {
    ProgramState& state;
    BookSession& book;
    DataContext data;
    MessageBoxes& boxes;
    Dialogs& dialogs;
    const Clock& clock;
    Launcher& launcher;
    WindowHost& host;
    const NetworkSettings& network;
    Mp3Player& player;
};

} // namespace wendlow
