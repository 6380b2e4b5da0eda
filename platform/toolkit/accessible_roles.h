#pragma once

namespace wendlow {

// Gives the program's windows and combo boxes what a screen reader needs, where Qt's own
// accessibility falls short: a fixed window is a frame (a dialog while modal) instead of a
// "filler", and an editable combo box is named by its label (or its accessible name) with its
// text as its value, where Qt names it by its text; its edit line, which holds the keyboard,
// gets the same name when its window shows. The lunar calendar's days and the program's own
// controls have interfaces of their own. Call once the QApplication exists: a factory
// installed earlier is overruled by Qt's own.
void installAccessibleInterfaces();

} // namespace wendlow
