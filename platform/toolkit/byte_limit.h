#pragma once

#include <QValidator>

namespace wendlow {

// Lets at most `bytes` bytes of GBK be typed into a box: a Chinese character counts 2, so an
// 8-byte box takes four of them. An edit that would go past the limit is refused.
class GbkByteLimit final : public QValidator {
  public:
    // What becomes of a longer text that got into the box another way (the program put it in,
    // or a tool set it) when the box loses the focus or Enter is pressed.
    enum class Longer {
        Cut,  // cut to the limit, whole characters only
        Kept, // left whole, as the program put it in
    };

    GbkByteLimit(int bytes, Longer longer, QObject* parent)
        : QValidator(parent), bytes_(bytes), longer_(longer) {}
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

  private:
    int bytes_;
    Longer longer_;
};

} // namespace wendlow
