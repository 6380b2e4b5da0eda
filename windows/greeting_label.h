#pragma once

#include "greetings.h"

#include <QLabel>

namespace wendlow {

// The past-entries window's greeting line. Its text is the whole greeting; it is drawn shortened
// when it is wider than the label: the book's name first, then the owner's, each ending in "…",
// so the count and its "！" always show. The whole greeting is then its tooltip.
class GreetingLabel final : public QLabel {
    Q_OBJECT
  public:
    GreetingLabel(const QString& text, QWidget* parent);

    // Shows the greeting of `word` for that owner, book and count.
    void showGreeting(const Text& word, const Greeted& greeted);

    // What is drawn: the text, shortened where it must be.
    QString shownText() const { return shown_.isEmpty() ? text() : shown_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The greeting as it fits `width` pixels of this label's font.
    QString fitted(const Text& word, const Greeted& greeted, int width) const;

    // Empty while the whole text fits.
    QString shown_;
};

} // namespace wendlow
