#pragma once

#include <QColor>
#include <QWidget>

class QFrame;

namespace wendlow {

// A drop-down colour picker: a swatch of the last chosen colour with an arrow; pressing it drops
// a grid of colours. Choosing one sets the colour and reports it. A press outside the grid closes
// it and clicks what was pressed; after that click the picker is left (lostFocus) unless the
// click itself took the focus away or hid the picker. A press on the picker itself only closes
// the grid.
class ColourPicker final : public QWidget {
    Q_OBJECT
  public:
    explicit ColourPicker(QWidget* parent);

    QColor colour() const { return colour_; }
    // Opens the grid below the picker.
    void dropDown();
    // The colours of the grid, in order; their swatches are named "色块<index>".
    static const QList<QColor>& colours();
    // What a person calls the colour: a Chinese word for a colour of the grid, "#RRGGBB" for
    // any other.
    static QString colourWord(const QColor& colour);
    bool isDroppedDown() const;

  signals:
    void colourChosen(const QColor& colour);
    void lostFocus();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void choose(const QColor& colour);
    // The grid was closed by this press outside it.
    void gridDismissed(const QMouseEvent& press);
    // After the click handed on from the grid: the picker is left if it is still shown.
    void leaveAfterClick();

    QColor colour_ = Qt::black;
    QFrame* popup_ = nullptr;
};

} // namespace wendlow
