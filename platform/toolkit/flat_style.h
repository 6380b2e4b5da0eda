#pragma once

class QApplication;

namespace wendlow {

// Switches the flat drawing of standard controls on for every window of the program, those open
// now and those created later. Scheme 1 frames them in RGB(123,158,189). Switching it on again
// replaces the setting by the same one.
void applyFlatStyle(QApplication& app, int scheme);

// Makes the style the desktop chose the program's base style, with one difference: it draws the
// overflow arrow of a toolbar itself. The standard arrow is a picture file, and reading it, as
// every toolbar does when it is made, loads all of Qt's image plugins during the start. Called
// once, before the first window.
void useProgramStyle();

} // namespace wendlow
