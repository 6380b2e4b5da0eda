#pragma once

#include <QValidator>

namespace wendlow {

// Lets at most `bytes` bytes of GBK be typed into a box: a Chinese character counts 2, so an
// 8-byte box takes four of them. An edit that would go past the limit is refused, and the box
// says why at once with a hint beside it; its tooltip tells the limit beforehand. The parent
// given is the box (a line edit, or an editable combo box whose line edit takes it).
class GbkByteLimit final : public QValidator {
  public:
    // What becomes of a longer text that got into the box another way (the program put it in,
    // or a tool set it) when the box loses the focus or Enter is pressed.
    enum class Longer {
        Cut,  // cut to the limit, whole characters only
        Kept, // left whole, as the program put it in
    };

    GbkByteLimit(int bytes, Longer longer, QObject* parent);
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

    // "最多4个汉字（8个字母）": the limit as a pupil counts.
    static QString limitText(int bytes);
    // What the hint says when typing stops at the limit.
    static QString refusedText(int bytes);

  private:
    int bytes_;
    Longer longer_;
};

} // namespace wendlow
