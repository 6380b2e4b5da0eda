#pragma once

class QAccessibleInterface;
class QObject;

namespace wendlow {

// The program's own controls for a screen reader: a colour picker is a drop-down button named by
// its accessible name with its colour as value ("红色", or "#RRGGBB" for a colour of the colour
// dialog), a picture button a button named by its caption, both pressed by their press action;
// a status line is a status bar named by its text. Nothing for any other object.
QAccessibleInterface* ownControlInterface(QObject* object);

} // namespace wendlow
