#pragma once

#include "text.h"

namespace wendlow {

// Every outcome the user sees is a message box with the caption "信息：". Windows ask through
// this seam so tests can answer in their place.
class MessageBoxes {
  public:
    enum Buttons { Ok = 0, OkCancel = 1, YesNoCancel = 2 };
    // OK and Yes accept and share a value; Cancel turns back; No declines.
    enum Answer { AnsweredOk = 0, AnsweredYes = 0, AnsweredCancel = 1, AnsweredNo = 2 };

    MessageBoxes() = default;
    virtual ~MessageBoxes() = default;
    // Used through pointers and references; a copy would be cut down to the base.
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;

    // Blocks every window of the program until answered.
    virtual int show(const Text& text, Buttons buttons) = 0;
};

class QtMessageBoxes final : public MessageBoxes {
  public:
    int show(const Text& text, Buttons buttons) override;
};

} // namespace wendlow
