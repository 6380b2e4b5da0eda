#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace wendlow {

// Qt's print preview of whatever `paint` draws on the printer, from which the user prints. It
// blocks the program until it is closed, and is a quarter smaller than the screen: Qt's own
// size shows a page too small to read.
void showPrintPreview(QPrinter& printer, QWidget* parent, const QString& title,
                      const std::function<void(QPrinter*)>& paint);

} // namespace wendlow
