#pragma once

#include <QString>

class QSpinBox;
class QWidget;

namespace wendlow {

// The controls of a book's newer fields, alike in the new-book and book-information windows.

// The daily goal in characters: 0, shown as "不设", to 99,999, in steps of 50.
QSpinBox* dailyGoalBox(QWidget* parent, const QString& name, int x, int y, int w, int h);

} // namespace wendlow
