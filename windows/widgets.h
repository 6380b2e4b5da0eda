#pragma once

#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>

class QComboBox;
class QLineEdit;

namespace wendlow {

// Creates a control with its name at its place, in the parent's client coordinates.
template <typename W> W* place(W* widget, const QString& name, int x, int y, int w, int h) {
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

inline QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y, int w,
                     int h) {
    return place(new QLabel(text, parent), name, x, y, w, h);
}

// The greeting timer "时钟1": runs `tick` of its owner every second, from now on.
template <typename W> void everySecond(W* owner, void (W::*tick)()) {
    auto* timer = new QTimer(owner);
    timer->setObjectName(QStringLiteral("时钟1"));
    timer->setInterval(1000);
    QObject::connect(timer, &QTimer::timeout, owner, tick);
    timer->start();
}

// What is typed into an editable combo box stays as typed: its items are never completed in.
void keepTypedText(QComboBox* combo);

// Puts a text into the box and shows its beginning; a text wider than the box would otherwise
// show only its end.
void setTextFromStart(QLineEdit* edit, const QString& text);

// A blue label with a hand pointer that reports a left press.
class LinkLabel final : public QLabel {
    Q_OBJECT
  public:
    LinkLabel(const QString& text, QWidget* parent, bool handPointer = true);

  signals:
    void pressed();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace wendlow
