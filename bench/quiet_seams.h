#pragma once

#include "dialogs.h"
#include "launcher.h"
#include "message_boxes.h"

#include <optional>

namespace wendlow::bench {

// A benchmark has no one to answer: every box is answered OK, every dialog cancelled, and no
// address is opened.
class SilentBoxes final : public MessageBoxes {
  public:
    int show(const Text&, Buttons) override { return AnsweredOk; }
};

class NoDialogs final : public Dialogs {
  public:
    std::optional<QString> openFile(QWidget*) override { return std::nullopt; }
    std::optional<QString> saveFile(QWidget*) override { return std::nullopt; }
    std::optional<QFont> chooseFont(QWidget*, const QFont&) override { return std::nullopt; }
};

class NoLauncher final : public Launcher {
  public:
    bool openUrl(const QUrl&) override { return false; }
};

} // namespace wendlow::bench
