#pragma once

class QPlainTextEdit;

namespace wendlow {

// Tab moves on from the content box, as it does from every other control, so the keyboard
// reaches the whole window; Ctrl+Tab types a tab for whoever wants one.
void tabLeavesTheBox(QPlainTextEdit* box);

} // namespace wendlow
