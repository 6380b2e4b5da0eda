#pragma once

#include <chrono>

class QWidget;

namespace wendlow {

// Waits until the window system has mapped a window that was just shown, so that its first
// frame is painted now, not after whatever the caller does next; at most `limit`. Meanwhile
// neither input nor sockets are handled (no click reaches a window that is not set up yet, no
// other program's request is answered); timers and the window system's own events are.
void paintFirstFrame(QWidget* window, std::chrono::milliseconds limit);

} // namespace wendlow
