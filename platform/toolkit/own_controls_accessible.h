#pragma once

class QAccessibleInterface;
class QObject;

namespace wendlow {

// The program's own controls for a screen reader: a colour picker is a drop-down button named by
// its accessible name with its colour as value ("红色", or "#RRGGBB" for a colour of the colour
// dialog) whose drop-down grid is a window of that name; a picture button is a button named by
// its caption; both are pressed by their press action. A status line is a status bar named by
// its text. Nothing for any other object.
QAccessibleInterface* ownControlInterface(QObject* object);

} // namespace wendlow
