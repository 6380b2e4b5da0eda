#pragma once

#include <QLabel>

namespace wendlow {

// A line that tells a screen reader what just happened away from the focus, such as a save
// result: a status bar whose name is its text, read out each time it is announced. It takes no
// room on screen; sighted pupils see what happened in the window itself.
class StatusLine final : public QLabel {
    Q_OBJECT
  public:
    explicit StatusLine(QWidget* parent);

    // Says the text, even when it is the same as the last time.
    void announce(const QString& text);
};

} // namespace wendlow
